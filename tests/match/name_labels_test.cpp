// Name labels: their objects are written only when asked (before a drawing), each from the
// last place it was given, however many frames went by undrawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "match/name_labels.h"

namespace {
struct Tag : engine::ComponentOf<Tag> {};

struct NameLabelsTest : ::testing::Test {
    engine::World world;
    engine::GameObject* canvas = world.createObject("Names");
    std::vector<Tag*> labels;
    NameLabels placer;
    void SetUp() override {
        // Under a moved and scaled parent: a place is a world position.
        canvas->transform.setLocalPosition({10, -4, 0});
        canvas->transform.setLocalScale({2, 2, 1});
        for (int i = 0; i < 150; ++i)
            labels.push_back(world.createObject("label", &canvas->transform)->AddComponent<Tag>());
    }
    static engine::Vec3 at(int label, int frame) { return {float(label), float(frame) * 0.5f, 0}; }
};
}  // namespace

TEST_F(NameLabelsTest, EachLabelIsWrittenFromItsLastPlaceOnlyWhenAsked) {
    // Three frames go by undrawn; every third label is placed in the first frame only.
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < int(labels.size()); ++i)
            if (frame == 0 || i % 3 != 0) placer.place(labels[size_t(i)], at(i, frame));
    EXPECT_TRUE(placer.pending());
    for (Tag* t : labels) EXPECT_EQ(t->transform().localPosition(), engine::Vec3{}) << "written before a drawing";
    placer.write();
    EXPECT_FALSE(placer.pending());
    for (int i = 0; i < int(labels.size()); ++i) {
        const engine::Vec3 want = at(i, i % 3 == 0 ? 0 : 2);
        const engine::Vec3 got = labels[size_t(i)]->transform().position();
        EXPECT_EQ(got, want) << "label " << i;
    }
}

TEST_F(NameLabelsTest, APlaceGivenAfterAWritingIsWrittenNextTime) {
    placer.place(labels[0], at(0, 1));
    placer.place(labels[1], at(1, 1));
    placer.write();
    placer.place(labels[1], at(1, 7));
    placer.write();
    EXPECT_EQ(labels[0]->transform().position(), at(0, 1));
    EXPECT_EQ(labels[1]->transform().position(), at(1, 7));
    placer.place(labels[1], at(1, 9));
    placer.clear();  // the labels' objects are going: no place of theirs is written any more
    EXPECT_FALSE(placer.pending());
    placer.write();
    EXPECT_EQ(labels[1]->transform().position(), at(1, 7));
}
