/*
 * Checks where commands are filed in a render queue, the order in which the renderer draws them,
 * and how group commands obtain and return queue ids. Filing is tested on a bare queue. Order is
 * tested by probes whose callbacks append their names to a shared log: a test adds them to the
 * renderer, calls render() and compares the log with the expected names. Group commands link the
 * two, since their id selects the queue that commands go to between pushGroup and popGroup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "math/Mat4.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/RenderQueue.h"
#include "renderer/Renderer.h"
#include "support/GLTestContext.h"

namespace engine::test {
namespace {

// A command that records its name when drawn; depth can be set as a camera would.
class RenderQueueProbe : public CustomCommand {
public:
    // The callback captures `this`, so a probe must stay at its address once built. The log
    // pointer may be null as long as the probe is never drawn.
    RenderQueueProbe(std::vector<std::string>* log, std::string name) : _name(std::move(name))
    {
        func = [log, this] { log->push_back(_name); };
    }
    // Call it after an init that takes a matrix and flags, since that init sets the depth itself.
    void setDepth(float depth) { _depth = depth; }

private:
    std::string _name;
};

struct RenderQueueFilingCase {
    float globalZ;
    bool is3D;
    bool transparent;
    RenderQueue::QUEUE_GROUP expected;
};

TEST(RenderQueue, files_commands_by_global_z_3d_flag_and_transparency)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The global z decides first, so a z of -1 or 2 overrides the 3D flag. At zero the 3D flag
    // counts, then transparency. -0.0 and NaN are neither below nor above zero and are filed as
    // zero.
    const RenderQueueFilingCase cases[] = {
        {-1.0f, false, true, RenderQueue::GLOBALZ_NEG},
        {-1.0f, true, false, RenderQueue::GLOBALZ_NEG},
        {2.0f, false, true, RenderQueue::GLOBALZ_POS},
        {2.0f, true, true, RenderQueue::GLOBALZ_POS},
        {0.0f, false, true, RenderQueue::GLOBALZ_ZERO},
        {-0.0f, false, true, RenderQueue::GLOBALZ_ZERO},
        {nan, false, true, RenderQueue::GLOBALZ_ZERO},
        {0.0f, true, true, RenderQueue::TRANSPARENT_3D},
        {-0.0f, true, false, RenderQueue::OPAQUE_3D},
        {nan, true, false, RenderQueue::OPAQUE_3D},
    };
    for (const RenderQueueFilingCase& c : cases) {
        CustomCommand command;
        command.init(c.globalZ, Mat4(), c.is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
        command.setTransparent(c.transparent);
        RenderQueue queue;
        queue.push_back(&command);
        EXPECT_EQ(queue.getSubQueueSize(c.expected), 1u)
            << "z " << c.globalZ << " 3D " << c.is3D << " transparent " << c.transparent;
        EXPECT_EQ(queue.size(), 1u);
    }
}

TEST(RenderQueue, a_3d_command_is_transparent_unless_its_producer_says_otherwise)
{
    CustomCommand command;
    command.init(0.0f, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    RenderQueue queue;
    queue.push_back(&command);
    EXPECT_EQ(queue.getSubQueueSize(RenderQueue::TRANSPARENT_3D), 1u);
}

TEST(RenderQueue, init_without_the_3d_flag_makes_a_command_2d_again_but_z_only_init_keeps_it)
{
    RenderQueueProbe command(nullptr, "c");
    command.init(0.0f, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    command.setDepth(4.0f);
    // init with z alone leaves the 3D flag and the depth of 4; the full init below resets both.
    command.init(1.0f);
    EXPECT_TRUE(command.is3D());
    EXPECT_EQ(command.getDepth(), 4.0f);
    command.init(0.0f, Mat4(), 0);
    EXPECT_FALSE(command.is3D());
    EXPECT_EQ(command.getDepth(), 0.0f);
}

class RenderQueueOrder : public GLTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, as initGLView needs its GL context.
        GLTestFixture::SetUp();
        renderer.initGLView();
    }
    RenderQueueProbe* probe(const std::string& name, float z, bool is3D = false,
                            bool transparent = true, float depth = 0.0f)
    {
        probes.push_back(std::make_unique<RenderQueueProbe>(&drawn, name));
        RenderQueueProbe* command = probes.back().get();
        command->init(z, Mat4(), is3D ? RenderCommand::FLAGS_RENDER_AS_3D : 0);
        // Transparency and depth are set after init so that it cannot overwrite them.
        command->setTransparent(transparent);
        command->setDepth(depth);
        return command;
    }

    Renderer renderer;
    std::vector<std::string> drawn;
    // Owns the probes, because the renderer is handed bare pointers. Holding each by unique_ptr
    // keeps its address fixed when the vector grows.
    std::vector<std::unique_ptr<RenderQueueProbe>> probes;
};

TEST_F(RenderQueueOrder, draws_negative_then_3d_opaque_then_3d_transparent_far_first_then_zero_then_positive)
{
    // The names are out of drawing order, so the expected list has to come from sorting: z -9
    // before -1, depth 50 before 5. opaqueA and zeroA precede their B partners because equal
    // commands keep the order of adding.
    const char* addOrder[] = {"pos2", "zeroA", "far", "neg1", "opaqueA", "pos1", "near", "neg9", "zeroB", "opaqueB"};
    for (const char* name : addOrder) {
        const std::string n = name;
        RenderQueueProbe* command = nullptr;
        if (n == "pos2") command = probe(n, 2.0f);
        if (n == "pos1") command = probe(n, 1.0f);
        if (n == "neg1") command = probe(n, -1.0f);
        if (n == "neg9") command = probe(n, -9.0f);
        if (n == "zeroA" || n == "zeroB") command = probe(n, 0.0f);
        if (n == "opaqueA" || n == "opaqueB") command = probe(n, 0.0f, true, false);
        if (n == "far") command = probe(n, 0.0f, true, true, 50.0f);
        if (n == "near") command = probe(n, 0.0f, true, true, 5.0f);
        renderer.addCommand(command);
    }
    renderer.render();
    const std::vector<std::string> expected = {"neg9", "neg1", "opaqueA", "opaqueB", "far",
                                               "near", "zeroA", "zeroB", "pos1", "pos2"};
    EXPECT_EQ(drawn, expected);
}

TEST_F(RenderQueueOrder, commands_that_sort_alike_keep_the_order_they_were_added_in)
{
    // A popup lifted above the scene by giving each of its nodes the same global z-order: its
    // many sprites must still draw in the order of the visit, backgrounds under their icons.
    // Likewise the transparent meshes of one model, which all stand at the model's depth.
    struct Case {
        float z;
        bool transparent3D;
    };
    for (const Case c : {Case{-4.0f, false}, Case{6.0f, false}, Case{0.0f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.z) + (c.transparent3D ? " transparent 3D" : ""));
        // The log is shared by the rounds, so it is emptied here; the queues need no reset because
        // render() leaves them empty.
        drawn.clear();
        std::vector<std::string> expected;
        // Forty commands are more than the short ranges that common std::sort implementations
        // finish with an insertion sort, which would hide an unstable order.
        for (int i = 0; i < 40; ++i) {
            const std::string name = "n" + std::to_string(i);
            renderer.addCommand(c.transparent3D ? probe(name, 0.0f, true, true, 10.0f) : probe(name, c.z));
            expected.push_back(name);
            if (i % 8 != 0) continue;
            // Sorts before them all.
            renderer.addCommand(c.transparent3D ? probe("farther", 0.0f, true, true, 11.0f)
                                                : probe("farther", c.z - 1.0f));
        }
        // i is a multiple of 8 at 0, 8, 16, 24 and 32, hence five. They were added among the
        // others but sort first, by a z lower by 1 or by depth 11 against 10.
        expected.insert(expected.begin(), 5, "farther");
        renderer.render();
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(RenderQueueOrder, draws_grouped_commands_at_the_groups_place_and_groups_nest)
{
    GroupCommand outer(&renderer);
    GroupCommand inner(&renderer);
    outer.init(0.0f);
    inner.init(0.0f);
    renderer.addCommand(probe("first", 0.0f));
    renderer.addCommand(&outer);
    // Until the matching popGroup, commands go into this group's queue and are sorted there. That
    // is why outerEarly with z -3 comes ahead of inner and outerLate but not ahead of first, which
    // is in the parent queue.
    renderer.pushGroup(outer.getRenderQueueID());
    renderer.addCommand(probe("outerLate", 3.0f));
    renderer.addCommand(&inner);
    renderer.pushGroup(inner.getRenderQueueID());
    renderer.addCommand(probe("inner", 0.0f));
    renderer.popGroup();
    renderer.addCommand(probe("outerEarly", -3.0f));
    renderer.popGroup();
    renderer.addCommand(probe("last", 0.0f));
    renderer.render();

    const std::vector<std::string> expected = {"first", "outerEarly", "inner", "outerLate", "last"};
    EXPECT_EQ(drawn, expected);
}

TEST_F(RenderQueueOrder, survives_a_callback_that_adds_to_the_list_being_drawn)
{
    // Adding while rendering is a misuse, but must not walk freed storage.
    std::vector<std::unique_ptr<RenderQueueProbe>> late;
    RenderQueueProbe* adder = probe("adder", 0.0f);
    adder->func = [&] {
        drawn.push_back("adder");
        // Enough additions to make a growing vector reallocate while the queue is being walked.
        // `late` is declared outside the callback so that the probes outlive it.
        for (int i = 0; i < 64; ++i) {
            late.push_back(std::make_unique<RenderQueueProbe>(&drawn, "late"));
            late.back()->init(0.0f);
            renderer.addCommand(late.back().get());
        }
    };
    renderer.addCommand(adder);
    renderer.render();
    // Whether the late probes are drawn is left open; what counts is that the adder ran first and
    // the queue ends empty.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), "adder");
    EXPECT_EQ(renderer.getRenderQueue(0)->size(), 0u);
}

TEST(GroupCommand, keeps_its_queue_id_across_init_and_hands_it_back_on_destruction)
{
    Renderer renderer;
    int firstID = 0;
    {
        GroupCommand group(&renderer);
        firstID = group.getRenderQueueID();
        // Queue 0 is the one that commands outside a group go to, so a group must get a higher id.
        EXPECT_GT(firstID, 0);
        EXPECT_TRUE(renderer.getGroupCommandManager()->isInUse(firstID));
        group.init(3.0f);
        EXPECT_EQ(group.getRenderQueueID(), firstID);
        EXPECT_EQ(group.getGlobalOrder(), 3.0f);

        GroupCommand other(&renderer);
        EXPECT_NE(other.getRenderQueueID(), firstID);
    }
    EXPECT_FALSE(renderer.getGroupCommandManager()->isInUse(firstID));
    const std::size_t queues = renderer.getRenderQueueCount();
    GroupCommand reused(&renderer);
    EXPECT_EQ(renderer.getRenderQueueCount(), queues) << "released ids are reused, queues never removed";
}

// Nodes holding group commands may be released after the director has deleted its renderer.
TEST(GroupCommand, outlives_its_renderer_and_still_hands_its_id_back)
{
    auto renderer = std::make_unique<Renderer>();
    auto group = std::make_unique<GroupCommand>(renderer.get());
    const int id = group->getRenderQueueID();
    renderer.reset();
    // Neither init nor the getter may reach for the renderer, which is gone by now.
    group->init(1.0f);
    EXPECT_EQ(group->getRenderQueueID(), id);
    group.reset();  // releases its id into the pool it holds, not into a deleted renderer
}

TEST(GroupCommand, a_second_release_of_an_id_does_not_hand_it_out_twice)
{
    Renderer renderer;
    GroupCommandManager* manager = renderer.getGroupCommandManager();
    const int id = manager->getGroupID();
    manager->releaseGroupID(id);
    // If the id entered the free pool twice, the next two calls would both return it and two
    // groups would share one queue.
    manager->releaseGroupID(id);
    const int a = manager->getGroupID();
    const int b = manager->getGroupID();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace engine::test
