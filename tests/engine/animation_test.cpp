// Keyframe clips write each of their tracks, and only those.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/sprite_renderer.h"

using namespace engine;

namespace {

TEST(AnimationTracks, EveryTrackOfAClipIsWrittenAndNoOther) {
    // The flags say which tracks the clip gets. Each frame, a property with a track must equal the
    // clip sampled at the animation's own time, and one without must keep its starting value.
    struct Case {
        const char* name;
        bool position, scale, rotation, color;
    };
    const Case cases[] = {
        {"a turn alone", false, false, true, false},
        {"a move alone", true, false, false, false},
        {"a turn and a fade", false, false, true, true},
        {"a grow alone", false, true, false, false},
        {"all four", true, true, true, true},
    };
    // None of these starting values is one that the clips write at their first or last key, so a
    // write to a property without a track shows up as a difference.
    const Vec3 firstPosition{1, 2, 0}, firstScale{2, 2, 2};
    const float firstRotation = 7;
    const Color firstColor{0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so nothing from the clip before is still running.
        World world;
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 0.5f;
        if (c.position) clip->position = {{0, {0, 0, 0}}, {0.5f, {3, 1, 0}}};
        if (c.scale) clip->scale = {{0, {1, 1, 1}}, {0.2f, {1.5f, 1.5f, 1}}, {0.5f, {1, 1, 1}}};
        if (c.rotation) clip->rotation = {{0, 0}, {0.1f, 30}, {0.3f, -10}, {0.5f, 0}};
        if (c.color) clip->color = {{0, Color{1, 1, 1, 1}}, {0.5f, Color{1, 0, 0, 0}}};
        GameObject* o = world.createObject("Animated");
        o->transform.setLocalPosition(firstPosition);
        o->transform.setLocalScale(firstScale);
        o->transform.setLocalRotation(firstRotation);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->color = firstColor;
        auto* anim = o->AddComponent<Animation>();
        anim->clip = clip;
        world.step();
        anim->Play();
        // The first round checks right after Play and before any step, so Play itself has to write
        // the first keys. The later rounds run on past the end of the clip, where the last values
        // must stay.
        for (int frame = 0; frame < 40; ++frame) {
            const float t = anim->elapsed();
            // Exact equality works here because the expected value comes from the same sampling
            // function at the same time.
            EXPECT_EQ(o->transform.localPosition(), c.position ? AnimationClip::sample(clip->position, t) : firstPosition);
            EXPECT_EQ(o->transform.localScale(), c.scale ? AnimationClip::sample(clip->scale, t) : firstScale);
            EXPECT_EQ(o->transform.localRotation(), c.rotation ? AnimationClip::sample(clip->rotation, t) : firstRotation);
            EXPECT_EQ(sr->color, c.color ? AnimationClip::sample(clip->color, t) : firstColor);
            world.step();
        }
        EXPECT_FALSE(anim->isPlaying());
        // The time must stop exactly at the clip's length and not at the frame that ran past it.
        EXPECT_EQ(anim->elapsed(), 0.5f);
    }
}

// A turn kept for the drawing reaches the transform at each drawing, as what an animation that
// writes at once has written by then, and not between drawings: through restarts, stops, the
// clip's end or its loop, and with others that wait beside it leaving first.
TEST(AnimationTurnAtDraw, EachDrawingWritesTheTurnAnAnimationWritingAtOnceHasWritten) {
    struct Case {
        const char* name;
        bool loop;
    };
    const Case cases[] = {{"a clip that ends", false}, {"a looping clip", true}};
    constexpr int kCopies = 4;
    // Lies outside the range of the clip, whose turns run from -15 to 40, so a transform that
    // still has this value has not been written yet.
    constexpr float kUndrawn = 123;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 0.25f;
        clip->loop = c.loop;
        clip->rotation = {{0, 0}, {0.1f, 40}, {0.25f, -15}};
        GameObject* tmpl = world.createTemplate("Horn");
        tmpl->transform.setLocalRotation(kUndrawn);
        auto* a = tmpl->AddComponent<Animation>();
        a->clip = clip;
        a->turnAtDraw = true;
        // The copies in drawn inherit turnAtDraw from the template. The twins play the same clip
        // without that flag being set and serve as the reference for what should be seen.
        std::vector<Animation*> drawn, twins;
        for (int i = 0; i < kCopies; ++i) {
            drawn.push_back(world.instantiate(*tmpl)->GetComponent<Animation>());
            GameObject* twin = world.createObject("Twin");
            twins.push_back(twin->AddComponent<Animation>());
            twins.back()->clip = clip;
        }
        // What each copy's transform should show now. It starts as the template's rotation, so
        // frames 0 and 1 must still show 123 although Play has been called.
        std::vector<float> lastDrawn(kCopies, kUndrawn);
        // Marks the copies that have been destroyed. Their pointers in drawn must not be used
        // again, so the checks skip them, and the later calls go only to copies 1 and 2.
        std::vector<bool> gone(kCopies, false);
        // Every command goes to a copy and its twin in the same frame, which keeps their clocks
        // equal.
        auto both = [&](int i, auto call) {
            call(*drawn[size_t(i)]);
            call(*twins[size_t(i)]);
        };
        world.step();
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 0)
                for (int i = 0; i < kCopies; ++i) both(i, [](Animation& x) { x.Play(); });
            if (frame == 3 || frame == 21) both(1, [](Animation& x) { x.Play(); });  // a restart while playing
            // Stopped here and started again at frame 17, so for a while this pair stands still
            // while the others go on.
            if (frame == 6) both(2, [](Animation& x) { x.Stop(); });
            if (frame == 10)  // the first and the last to wait leave with their turns waiting
                for (int i : {0, kCopies - 1}) {
                    // The last drawing was at frame 8 and frame 9 has stepped since. Removing the
                    // first and the last copy must not disturb the waiting turns of the two
                    // between them.
                    world.destroy(drawn[size_t(i)]->gameObject());
                    gone[size_t(i)] = true;
                }
            if (frame == 17) both(2, [](Animation& x) { x.Play(); });
            world.step();
            // Draws at frames 2, 5, 8 and so on, leaving two steps between drawings in which a
            // turn has to wait.
            const bool drawing = frame % 3 == 2;
            if (drawing) World::prepareDraw();
            for (int i = 0; i < kCopies; ++i) {
                if (gone[size_t(i)]) continue;
                SCOPED_TRACE(testing::Message() << "frame " << frame << ", copy " << i);
                // The expected turn is taken from the twin only when drawing. In other frames the
                // twin may move on while the copy must still show the old turn.
                if (drawing) lastDrawn[size_t(i)] = twins[size_t(i)]->transform().localRotation();
                EXPECT_EQ(drawn[size_t(i)]->transform().localRotation(), lastDrawn[size_t(i)]);
                // Compared in every frame, drawn or not, since only the write to the transform is
                // put off and not the playing itself.
                EXPECT_EQ(drawn[size_t(i)]->isPlaying(), twins[size_t(i)]->isPlaying());
            }
        }
        // Copy 1 lives through the whole run, so its expected turn must have been replaced by a
        // drawn one.
        EXPECT_NE(lastDrawn[1], kUndrawn);
    }
}

// A copy of a live horn whose turn waits for the drawing shows the same turn as the horn at
// the next drawing.
TEST(AnimationTurnAtDraw, ACopyOfAHornWhoseTurnWaitsShowsThatTurn) {
    World world;
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 0.25f;
    clip->rotation = {{0, 0}, {0.1f, 40}, {0.25f, -15}};
    GameObject* tmpl = world.createTemplate("Horn");
    auto* a = tmpl->AddComponent<Animation>();
    a->clip = clip;
    a->turnAtDraw = true;
    Animation* live = world.instantiate(*tmpl)->GetComponent<Animation>();
    world.step();
    // Draws once before Play, so that the turn waiting later comes from the clip being played.
    World::prepareDraw();
    live->Play();
    world.step();
    world.step();  // the turn now waits: the transform still has the one drawn before
    const float before = live->transform().localRotation();
    // Copied while the transform is behind the clip: copying the transform's rotation alone would
    // give the old turn, so the waiting turn has to reach the copy too.
    GameObject* copy = world.instantiate(*live->gameObject());
    // One drawing serves both objects, with no step in between, so both show the same moment of
    // the clip.
    World::prepareDraw();
    const float drawn = live->transform().localRotation();
    // Proves that a turn really was waiting. If the drawing changed nothing, the comparison below
    // would hold without testing anything.
    ASSERT_NE(drawn, before);
    EXPECT_EQ(copy->transform.localRotation(), drawn);
}

}  // namespace
