#pragma once
// The summary at the end of the run: each ratio next to its goal, with the figures it
// is made of, and the figures that have no goal of their own.

#include "bench/RecordingReporter.h"

void PrintSummary(const RecordingReporter& reporter);
