// The world's frames on the headless core: the step test and the fraction, the
// order in which entities are stepped and drawn, the render pass, initialisation
// and destruction.

#include "app/C_World.h"
#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// What a recording entity saw, one event per call the world made on it.
struct Event
{
    enum Kind
    {
        Update,
        Move,
        Draw,
    };
    Kind kind;
    int id;
    // Draw: the fraction it was handed.
    float fraction = 0.0f;
    // Update: the list it was handed.
    EntityList received = {};
    // Draw: frame-buffer bytes that were not 0, and texts asked of the kit so far.
    std::size_t nonZeroBytes = 0;
    std::size_t textsBefore = 0;
};

struct Recorder
{
    HeadlessCore* kit = nullptr;
    std::vector<Event> events;
    std::vector<int> destroyed;

    std::vector<Event> Of(Event::Kind kind) const
    {
        std::vector<Event> found;
        for (const Event& event : events)
        {
            if (event.kind == kind)
                found.push_back(event);
        }
        return found;
    }
};

// An entity that writes every call of the world into a shared recorder. Its Update
// spoils the list it is handed, so that a list shared between calls shows; its Draw
// looks at the frame buffer and then marks byte id of it.
class RecordingEntity : public C_WorldEntity
{
public:
    RecordingEntity(Recorder& recorderRef, int idValue)
        : C_WorldEntity(0, 0, 5, static_cast<float>(idValue), 0.0f), recorder(recorderRef),
          id(idValue)
    {
    }
    ~RecordingEntity() override { recorder.destroyed.push_back(id); }

    C_Vector2* GetVelocity() override { return &velocity; }

    void Update(EntityList entities) override
    {
        Event event{Event::Update, id};
        event.received = entities;
        recorder.events.push_back(event);
        entities.clear();
        entities.push_back(nullptr);
    }

    void Move() override
    {
        recorder.events.push_back(Event{Event::Move, id});
        C_WorldEntity::Move();
    }

    void Draw(const float& fraction) override
    {
        Event event{Event::Draw, id};
        event.fraction = fraction;
        const std::vector<std::uint8_t>& buffer = recorder.kit->FrameBuffer();
        event.nonZeroBytes = static_cast<std::size_t>(
            std::count_if(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b != 0; }));
        event.textsBefore = recorder.kit->TextCalls().size();
        recorder.events.push_back(event);
        C_Graphics::GetInstance()->screen[id] = 0x7F;
    }

private:
    Recorder& recorder;
    int id;
    C_Vector2 velocity;
};

class WorldTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        recorder.kit = &kit;
    }

    Recorder recorder;
};

// A created and initialised world, still empty.
class RunningWorld : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        C_World::Create();
        world = C_World::GetInstance();
        ASSERT_TRUE(world->Initialise());
    }

    // Appends `count` recording entities with ids 0, 1, ...
    void AddEntities(int count)
    {
        for (int id = 0; id < count; ++id)
            world->entities.push_back(new RecordingEntity(recorder, id));
    }

    // Fills the frame buffer with a byte that no clear produces.
    static void SoilScreen()
    {
        C_Graphics* graphics = C_Graphics::GetInstance();
        std::memset(graphics->screen, 0xA5,
                    static_cast<std::size_t>(graphics->width) *
                        static_cast<std::size_t>(graphics->height) * 4);
    }

    C_World* world = nullptr;
};

// One frame of a run: the kit's time, then what the world should have done.
struct FrameCase
{
    std::uint32_t kitTime;
    bool stepped;
    float fraction;
    float currentTime;
    float lastUpdateTime;
};

struct TimingCase
{
    const char* name;
    std::vector<FrameCase> frames;
};

// Test names carry the case name; the printed value is the same name.
void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.name;
}

class WorldTiming : public RunningWorld, public ::testing::WithParamInterface<TimingCase>
{
};

TEST_P(WorldTiming, StepsAtMostOncePerFrameAndHandsOnTheFraction)
{
    AddEntities(2);
    int index = 0;
    for (const FrameCase& frame : GetParam().frames)
    {
        SCOPED_TRACE("frame " + std::to_string(index++) + " at kit time " +
                     std::to_string(frame.kitTime));
        recorder.events.clear();
        kit.SetTime(frame.kitTime);
        world->RunFrame();

        const std::vector<Event> updates = recorder.Of(Event::Update);
        const std::vector<Event> moves = recorder.Of(Event::Move);
        const std::vector<Event> draws = recorder.Of(Event::Draw);
        EXPECT_EQ(updates.size(), frame.stepped ? 2u : 0u);
        EXPECT_EQ(moves.size(), frame.stepped ? 2u : 0u);
        ASSERT_EQ(draws.size(), 2u);
        for (const Event& draw : draws)
            EXPECT_EQ(draw.fraction, frame.fraction) << "entity " << draw.id;
        EXPECT_EQ(world->currentTime, frame.currentTime);
        EXPECT_EQ(world->lastUpdateTime, frame.lastUpdateTime);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WorldTiming,
    ::testing::Values(
        // lastUpdateTime starts at 0: nothing steps up to 50 ms, the fraction is time / 50.
        TimingCase{"FirstFrames",
                   {{0, false, 0.0f, 0.0f, 0.0f},
                    {1, false, 0.02f, 1.0f, 0.0f},
                    {25, false, 0.5f, 25.0f, 0.0f},
                    {50, false, 1.0f, 50.0f, 0.0f},
                    {51, true, 0.0f, 51.0f, 51.0f},
                    {76, false, 0.5f, 76.0f, 51.0f}}},
        // Equality with lastUpdateTime + 50 does not step; the fraction is then exactly 1.
        TimingCase{"ExactlyOneIntervalLater",
                   {{60, true, 0.0f, 60.0f, 60.0f},
                    {110, false, 1.0f, 110.0f, 60.0f},
                    {111, true, 0.0f, 111.0f, 111.0f}}},
        // A stall of several intervals makes one step, with no catching up afterwards.
        TimingCase{"Stall",
                   {{60, true, 0.0f, 60.0f, 60.0f},
                    {460, true, 0.0f, 460.0f, 460.0f},
                    {470, false, 0.2f, 470.0f, 460.0f},
                    {510, false, 1.0f, 510.0f, 460.0f},
                    {511, true, 0.0f, 511.0f, 511.0f}}},
        // The clock is unsigned: 2^31 ms and more are positive times. Up there a float
        // holds multiples of 256 ms only, so 2^31 + 100 is stored as 2^31.
        TimingCase{"BeyondTwoToThe31",
                   {{2147483648u, true, 0.0f, 2147483648.0f, 2147483648.0f},
                    {2147483748u, false, 0.0f, 2147483648.0f, 2147483648.0f},
                    {2147483904u, true, 0.0f, 2147483904.0f, 2147483904.0f},
                    {4294967295u, true, 0.0f, 4294967296.0f, 4294967296.0f}}}),
    [](const ::testing::TestParamInfo<TimingCase>& testCase)
    { return std::string(testCase.param.name); });

TEST_F(RunningWorld, EscapeFrameStillStepsAndRendersAndTheNextUpdateEndsTheRun)
{
    AddEntities(1);
    kit.SetKey(VirtualKey::Escape, true);
    kit.SetTime(60);
    world->RunFrame();

    EXPECT_TRUE(kit.CloseRequested());
    EXPECT_EQ(recorder.Of(Event::Update).size(), 1u);
    EXPECT_EQ(recorder.Of(Event::Move).size(), 1u);
    const std::vector<Event> draws = recorder.Of(Event::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].fraction, 0.0f);
    ASSERT_EQ(kit.TextCalls().size(), 1u);
    EXPECT_EQ(kit.TextCalls()[0].text, "Press Esc to Exit");
    EXPECT_FALSE(kit.Update());
}

TEST_F(RunningWorld, WithoutEscapeTheKitIsNotClosed)
{
    kit.SetKey(VirtualKey::Return, true);
    kit.SetTime(60);
    world->RunFrame();
    EXPECT_FALSE(kit.CloseRequested());
    EXPECT_TRUE(kit.Update());
}

TEST_F(RunningWorld, EntitiesThatAreNotAliveAreNeitherSteppedNorDrawnButStayListed)
{
    AddEntities(3);
    C_WorldEntity* resting = world->entities[1];
    resting->SetAlive(false);
    const EntityList before = world->entities;

    kit.SetTime(60);
    world->RunFrame();

    std::vector<int> updated;
    for (const Event& event : recorder.Of(Event::Update))
    {
        updated.push_back(event.id);
        // The others still get it in their list.
        EXPECT_EQ(event.received, before) << "entity " << event.id;
    }
    std::vector<int> moved;
    for (const Event& event : recorder.Of(Event::Move))
        moved.push_back(event.id);
    std::vector<int> drawn;
    for (const Event& event : recorder.Of(Event::Draw))
        drawn.push_back(event.id);
    EXPECT_EQ(updated, (std::vector<int>{0, 2}));
    EXPECT_EQ(moved, (std::vector<int>{0, 2}));
    EXPECT_EQ(drawn, (std::vector<int>{0, 2}));
    EXPECT_EQ(world->entities, before);
}

TEST_F(RunningWorld, EachUpdateGetsItsOwnCopyOfTheList)
{
    AddEntities(3);
    const EntityList before = world->entities;
    kit.SetTime(60);
    world->RunFrame();

    // Every entity empties the list it got; neither the next one nor the world sees that.
    const std::vector<Event> updates = recorder.Of(Event::Update);
    ASSERT_EQ(updates.size(), 3u);
    for (const Event& event : updates)
        EXPECT_EQ(event.received, before) << "entity " << event.id;
    EXPECT_EQ(world->entities, before);
}

TEST_F(RunningWorld, EachEntityIsUpdatedAndMovedBeforeTheNextIsUpdated)
{
    AddEntities(3);
    kit.SetTime(60);
    world->RunFrame();

    std::vector<std::string> order;
    for (const Event& event : recorder.events)
    {
        std::string label(1, event.kind == Event::Update ? 'U'
                             : event.kind == Event::Move ? 'M'
                                                         : 'D');
        label += std::to_string(event.id);
        order.push_back(label);
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"U0", "M0", "U1", "M1", "U2", "M2", "D0", "D1", "D2"}));
}

TEST_F(RunningWorld, RenderClearsThenDrawsInListOrderThenAsksForTheHint)
{
    AddEntities(3);
    SoilScreen();
    kit.ClearTextCalls();
    kit.SetTime(30);
    world->RunFrame();

    const std::vector<Event> draws = recorder.Of(Event::Draw);
    ASSERT_EQ(draws.size(), 3u);
    for (std::size_t i = 0; i < draws.size(); ++i)
    {
        SCOPED_TRACE("draw " + std::to_string(i));
        EXPECT_EQ(draws[i].id, static_cast<int>(i));
        // Black everywhere but the marks of the entities drawn before: no clear between draws.
        EXPECT_EQ(draws[i].nonZeroBytes, i);
        EXPECT_EQ(draws[i].textsBefore, 0u);
    }

    ASSERT_EQ(kit.TextCalls().size(), 1u);
    const HeadlessCore::TextCall& hint = kit.TextCalls()[0];
    EXPECT_EQ(hint.text, "Press Esc to Exit");
    EXPECT_EQ(hint.x, 0);
    EXPECT_EQ(hint.y, 13);
    EXPECT_EQ(hint.colour.blue, 255);
    EXPECT_EQ(hint.colour.green, 255);
    EXPECT_EQ(hint.colour.red, 255);
    EXPECT_EQ(hint.colour.alpha, 255);

    // The hint is not written into the frame buffer: only the three marks are there.
    const std::vector<std::uint8_t>& buffer = kit.FrameBuffer();
    EXPECT_EQ(std::count_if(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b != 0; }),
              3);
}

TEST_F(RunningWorld, EmptyWorldFrameIsBlackWithTheHint)
{
    SoilScreen();
    kit.SetTime(70);
    world->RunFrame();

    const std::vector<std::uint8_t>& buffer = kit.FrameBuffer();
    const auto firstLit =
        std::find_if(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(firstLit, buffer.end())
        << "byte " << (firstLit - buffer.begin()) << " is " << int{*firstLit} << ", expected 0";
    ASSERT_EQ(kit.TextCalls().size(), 1u);
    EXPECT_EQ(kit.TextCalls()[0].text, "Press Esc to Exit");
}

// A core that also notes the arguments of Initialise and SetFPSDisplay.
class ArgumentCore : public HeadlessCore
{
public:
    bool Initialise(int* width, int* height, bool fullscreenValue, int rendererValue,
                    int soundValue, int inputValue) override
    {
        widthAddress = width;
        heightAddress = height;
        fullscreen = fullscreenValue;
        choices = {rendererValue, soundValue, inputValue};
        return HeadlessCore::Initialise(width, height, fullscreenValue, rendererValue, soundValue,
                                        inputValue);
    }
    bool SetFPSDisplay(bool show, int x, int y) override
    {
        fpsCalls.push_back({show ? 1 : 0, x, y});
        return HeadlessCore::SetFPSDisplay(show, x, y);
    }

    int* widthAddress = nullptr;
    int* heightAddress = nullptr;
    bool fullscreen = true;
    std::vector<int> choices;
    std::vector<std::vector<int>> fpsCalls;
};

TEST_F(WorldTest, InitialiseOpensTheScreenAtTheGraphicsSizeAndTakesTheSizeGot)
{
    ArgumentCore core;
    core.SetScreenSize(1024, 768);
    SetKitCore(&core);
    C_World::Create();
    C_Graphics* graphics = C_Graphics::GetInstance();
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->width, 800);
    EXPECT_EQ(graphics->height, 600);
    EXPECT_EQ(graphics->screen, nullptr);

    EXPECT_TRUE(C_World::GetInstance()->Initialise());

    EXPECT_EQ(core.widthAddress, &graphics->width);
    EXPECT_EQ(core.heightAddress, &graphics->height);
    EXPECT_FALSE(core.fullscreen);
    EXPECT_EQ(core.choices, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(graphics->width, 1024);
    EXPECT_EQ(graphics->height, 768);
    EXPECT_EQ(graphics->screen, core.FrameBuffer().data());
    EXPECT_NE(graphics->screen, nullptr);
    EXPECT_EQ(core.fpsCalls, (std::vector<std::vector<int>>{{1, 0, 0}}));

    // The render pass covers the size that was got.
    std::memset(graphics->screen, 0xA5, core.FrameBuffer().size());
    core.SetTime(10);
    C_World::GetInstance()->RunFrame();
    const auto lit = std::count_if(core.FrameBuffer().begin(), core.FrameBuffer().end(),
                                   [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(lit, 0);
    C_World::Destroy();
    SetKitCore(&kit);
}

TEST_F(WorldTest, FailedInitialiseReleasesTheGraphicsObjectAndNothingTwice)
{
    kit.FailInitialise(true);
    C_World::Create();
    C_World* world = C_World::GetInstance();
    ASSERT_NE(C_Graphics::GetInstance(), nullptr);
    // The list is empty in a run; an entity put there beforehand goes too.
    world->entities.push_back(new RecordingEntity(recorder, 0));

    EXPECT_FALSE(world->Initialise());
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
    EXPECT_EQ(recorder.destroyed, (std::vector<int>{0}));
    EXPECT_TRUE(world->entities.empty());
    EXPECT_FALSE(kit.FPSDisplayOn());

    // Destroying the world afterwards must not release anything a second time.
    C_World::Destroy();
    EXPECT_EQ(C_World::GetInstance(), nullptr);
}

TEST_F(RunningWorld, DestructionDestroysEveryEntityInListOrderThroughTheBase)
{
    AddEntities(4);
    C_World::Destroy();
    EXPECT_EQ(recorder.destroyed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(C_World::GetInstance(), nullptr);
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
}

TEST_F(WorldTest, SecondCreateKeepsTheFirstWorld)
{
    C_World::Create();
    C_World* first = C_World::GetInstance();
    first->entities.push_back(new RecordingEntity(recorder, 7));
    C_World::Create();
    EXPECT_EQ(C_World::GetInstance(), first);
    EXPECT_EQ(first->entities.size(), 1u);
    EXPECT_EQ(first->updateInterval, 50.0f);
    EXPECT_EQ(first->lastUpdateTime, 0.0f);
    EXPECT_EQ(first->currentTime, 0.0f);
}
}
