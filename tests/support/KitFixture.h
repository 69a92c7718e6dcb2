#pragma once
// A test on the headless core: both single instances are reset before and
// after each test, and the core is installed as the kit's.

#include "kit/headless/HeadlessCore.h"

#include <gtest/gtest.h>

class KitFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    HeadlessCore kit;
};
