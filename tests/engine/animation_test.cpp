// Keyframe clips write each of their tracks, and only those.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/sprite_renderer.h"

using namespace engine;

namespace {

TEST(AnimationTracks, EveryTrackOfAClipIsWrittenAndNoOther) {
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
    const Vec3 firstPosition{1, 2, 0}, firstScale{2, 2, 2};
    const float firstRotation = 7;
    const Color firstColor{0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        for (int frame = 0; frame < 40; ++frame) {
            const float t = anim->elapsed();
            EXPECT_EQ(o->transform.localPosition(), c.position ? AnimationClip::sample(clip->position, t) : firstPosition);
            EXPECT_EQ(o->transform.localScale(), c.scale ? AnimationClip::sample(clip->scale, t) : firstScale);
            EXPECT_EQ(o->transform.localRotation(), c.rotation ? AnimationClip::sample(clip->rotation, t) : firstRotation);
            EXPECT_EQ(sr->color, c.color ? AnimationClip::sample(clip->color, t) : firstColor);
            world.step();
        }
        EXPECT_FALSE(anim->isPlaying());
        EXPECT_EQ(anim->elapsed(), 0.5f);
    }
}

}  // namespace
