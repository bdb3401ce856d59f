// The snakes' bodies alone: the movement step of every snake and the batched laying of the
// bodies, as the match driver runs them, without the grid, the bot AI or scene objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "arena/player.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "progression/params.h"

namespace {

class Snake : public Player {
public:
    explicit Snake(int id) { playerID = id; }
};

struct Bodies {
    engine::World world;
    std::vector<std::unique_ptr<Snake>> snakes;
    std::vector<engine::Vec3> inputs;
    std::vector<int> nextTurn;
    int frame = 0;

    // Snakes of one length, or (mixed) of lengths drawn from a quarter to twice it, in no
    // order, as in a crowded match where young snakes meet grown ones.
    Bodies(int count, float length, bool mixed = false) {
        Params::maxSizeBR = 150;
        Params::isBossBattle = false;
        engine::Random::game().setSeed(7);
        for (int k = 0; k < count; ++k) {
            auto s = std::make_unique<Snake>(k + 2);
            const float a = float(k) * 2.4f;
            const float len = mixed ? length * engine::Random::game().range(0.25f, 2.0f) : length;
            s->SetHead(nullptr);
            s->MyStart();
            s->MyStart({75 + 40 * std::cos(a), 75 + 40 * std::sin(a), 0}, len);
            snakes.push_back(std::move(s));
            inputs.emplace_back(std::cos(a), std::sin(a), 0);
            nextTurn.push_back(k % 60);
        }
        for (int f = 0; f < 900; ++f) step();
    }

    // Each snake wanders as a bot does: a new random heading every 1 to 1.5 seconds, back
    // towards the middle when near a wall.
    void step() {
        engine::Random& rng = engine::Random::game();
        Player::BeginBodyBatch();
        for (size_t k = 0; k < snakes.size(); ++k) {
            if (frame >= nextTurn[k]) {
                nextTurn[k] = frame + int(rng.range(60.0f, 90.0f));
                inputs[k] = {rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), 0};
                const engine::Vec3 h = snakes[k]->head->Position();
                if (h.x < 20 || h.x > 130 || h.y < 20 || h.y > 130) inputs[k] = engine::Vec3(75, 75, 0) - h;
            }
            snakes[k]->MovementStep(inputs[k], 1);
        }
        Player::FlushBodyPlacement();
        ++frame;
    }

    size_t parts() const {
        size_t n = 0;
        for (const auto& s : snakes) n += s->bodyParts.size();
        return n;
    }
};

void BM_SnakeBodies(benchmark::State& state) {
    Bodies b(int(state.range(0)), float(state.range(1)), state.range(2) != 0);
    const long long before = allocationCount();
    for (auto _ : state) b.step();
    state.counters["allocsPerFrame"] = double(allocationCount() - before) / double(state.iterations());
    const double parts = double(b.parts());
    state.counters["parts"] = parts;
    state.counters["perPart"] = benchmark::Counter(parts * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnakeBodies)->Args({21, 150, 0})->Args({51, 240, 0})->Args({201, 240, 1})->Iterations(3000);

}  // namespace
