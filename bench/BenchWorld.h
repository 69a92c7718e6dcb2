#pragma once
// The program's world on a core the benchmark made, for as long as this lives: the
// core installed, the world created and initialised; on destruction the world is
// destroyed and the core removed (the core itself shuts down when it goes).

class C_World;
class KitCore;

class BenchWorld
{
public:
    explicit BenchWorld(KitCore& core);
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;
    ~BenchWorld();

    // False when the core did not open its screen.
    bool Opened() const { return opened; }
    C_World* World() const { return world; }

private:
    C_World* world = nullptr;
    bool opened = false;
};
