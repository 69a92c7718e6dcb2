// The world entity base, seen through a minimal concrete entity.

#include "entities/C_WorldEntity.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Provides the three pure operations and nothing else.
class BareEntity : public C_WorldEntity
{
public:
    BareEntity(int spriteIndexValue, int frameValue, int speedValue, float x, float y)
        : C_WorldEntity(spriteIndexValue, frameValue, speedValue, x, y)
    {
    }
    C_Vector2* GetVelocity() override { return &velocity; }
    void Update(EntityList) override {}
    void Draw(const float&) override {}

    C_Vector2 velocity;
};

// Both positions hold `at`, in two separate objects: writing the position through its
// pointer leaves the previous one as it was.
void ExpectSeparatePositionsAt(BareEntity& entity, const C_Vector2& at)
{
    EXPECT_EQ(*entity.position, at);
    EXPECT_EQ(*entity.previousPosition, at);
    EXPECT_NE(entity.position.get(), entity.previousPosition.get());
    entity.position->x = at.x + 100.0f;
    entity.position->y = at.y + 7.0f;
    EXPECT_EQ(*entity.previousPosition, at);
}

TEST(WorldEntity, ConstructionStoresTheValuesAndTwoSeparatePositions)
{
    BareEntity entity(3, 2, 5, 12.5f, -4.0f);
    EXPECT_TRUE(entity.alive);
    EXPECT_EQ(entity.spriteIndex, 3);
    EXPECT_EQ(entity.frame, 2);
    EXPECT_EQ(entity.speed, 5);
    ASSERT_NE(entity.position, nullptr);
    ASSERT_NE(entity.previousPosition, nullptr);
    ExpectSeparatePositionsAt(entity, C_Vector2(12.5f, -4.0f));
}

TEST(WorldEntity, FrameRectangleIsSixteenBySixteen)
{
    BareEntity entity(0, 0, 5, 0.0f, 0.0f);
    ASSERT_NE(entity.frameRect, nullptr);
    EXPECT_EQ(entity.frameRect->left, 0);
    EXPECT_EQ(entity.frameRect->right, 16);
    EXPECT_EQ(entity.frameRect->top, 0);
    EXPECT_EQ(entity.frameRect->bottom, 16);
}

TEST(WorldEntity, BaseMoveCopiesThePositionIntoThePreviousOne)
{
    BareEntity entity(0, 0, 5, 1.0f, 2.0f);
    *entity.position = C_Vector2(30.0f, -40.5f);
    entity.Move();
    // A copy of the values: the two stay separate objects.
    ExpectSeparatePositionsAt(entity, C_Vector2(30.0f, -40.5f));
}

TEST(WorldEntity, SetAliveStoresTheFlag)
{
    BareEntity entity(0, 0, 5, 0.0f, 0.0f);
    entity.SetAlive(false);
    EXPECT_FALSE(entity.alive);
    entity.SetAlive(true);
    EXPECT_TRUE(entity.alive);
}

TEST(WorldEntity, InteractReturnsZeroWhateverItIsGiven)
{
    BareEntity entity(0, 0, 5, 0.0f, 0.0f);
    BareEntity other(1, 0, 5, 3.0f, 4.0f);
    const EntityList lists[] = {{}, {&entity}, {&entity, &other, nullptr}};
    const int values[] = {0, 1, -1, INT_MAX, INT_MIN};
    for (const EntityList& list : lists)
    {
        for (int value : values)
            EXPECT_EQ(entity.Interact(list, value), 0)
                << "list of " << list.size() << ", value " << value;
    }
    // Interact and Notify leave the entity as it was.
    entity.Notify();
    EXPECT_TRUE(entity.alive);
    EXPECT_EQ(*entity.position, C_Vector2(0.0f, 0.0f));
    EXPECT_EQ(*other.position, C_Vector2(3.0f, 4.0f));
}

TEST(WorldEntity, DestructionThroughTheBaseRunsTheDerivedDestructor)
{
    struct Counted : BareEntity
    {
        explicit Counted(int& countRef) : BareEntity(0, 0, 5, 0.0f, 0.0f), count(countRef) {}
        ~Counted() override { ++count; }
        int& count;
    };
    int destroyed = 0;
    Counted keep(destroyed);
    C_WorldEntity* entity = new Counted(destroyed);
    const EntityList named = {&keep};
    entity->Update(named);
    delete entity;
    EXPECT_EQ(destroyed, 1);
    // An entity named in a list it was given is not touched by its destruction.
    EXPECT_EQ(*keep.position, C_Vector2(0.0f, 0.0f));
}
}
