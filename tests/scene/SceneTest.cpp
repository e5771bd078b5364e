/*
 * Checks how a scene collects its cameras on entering, keeps them sorted by depth and is visited
 * once for each visible one when rendered. Two probes observe the pass: one logs the visiting
 * camera at each scene visit and can alter the scene in mid-pass, the other queues commands that
 * log the camera at execution time. The remaining tests cover the default camera, which starts as
 * a child of the scene, follows projection changes and can be taken out of the child list. Tests
 * that look at the camera list call onEnter first, because it is empty until then.
 */
#include "scene/Scene.h"

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
namespace {

// A scene that counts how often it is visited and by which camera.
class SceneVisitProbe : public Scene {
public:
    static SceneVisitProbe* create() { return createAutoreleased<SceneVisitProbe>(); }
    void visit(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override
    {
        visitingCameras.push_back(Camera::getVisitingCamera());
        Scene::visit(renderer, transform, flags);
        // Called while the camera's pass is still open, so a test can add or remove cameras in the
        // middle of rendering. The check is needed because calling an empty std::function throws.
        if (onVisited) onVisited(Camera::getVisitingCamera());
    }
    std::vector<Camera*> visitingCameras;
    std::function<void(Camera*)> onVisited;  // after each camera's visit
};

// A node whose draw queues a command that records the camera visiting when it is executed.
class SceneFlushProbe : public Node {
public:
    static SceneFlushProbe* create() { return createAutoreleased<SceneFlushProbe>(); }
    void draw(Renderer* renderer, const Mat4&, std::uint32_t) override
    {
        // Each draw makes a new command and the probe owns it, since the renderer gets a raw
        // pointer and runs it after draw has returned. Growth of the vector moves the unique_ptrs
        // but leaves the commands where they are.
        _commands.emplace_back(std::make_unique<CustomCommand>());
        CustomCommand* command = _commands.back().get();
        command->init(0.0f);
        // Reads the camera on execution, not on drawing, so the result shows when the queue was
        // flushed.
        command->func = [this] { executedUnder.push_back(Camera::getVisitingCamera()); };
        renderer->addCommand(command);
    }
    std::vector<Camera*> executedUnder;

private:
    std::vector<std::unique_ptr<CustomCommand>> _commands;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::ensureGLContext());
        director = Director::getInstance();
        // Tests rely on these figures: a new scene takes this size, and the height 1140 determines
        // the expected camera distance in 3D.
        director->setWinSize(Size(640, 1140));
        director->getEventDispatcher()->setEnabled(true);
        director->setProjection(Director::Projection::TWO_D);
    }
    // The pool is cleared last, so autoreleased scenes and cameras are still alive while the
    // Director is destroyed.
    void TearDown() override
    {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    Director* director = nullptr;
    Renderer renderer;
};

TEST_F(SceneTest, a_new_scene_has_its_default_camera_as_child_but_no_cameras_until_it_enters)
{
    Scene* scene = Scene::create();
    ASSERT_NE(scene->getDefaultCamera(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(scene->getCameras().empty());
    EXPECT_EQ(scene->getContentSize(), Size(640, 1140));

    scene->onEnter();
    EXPECT_EQ(scene->getCameras(), std::vector<Camera*>{scene->getDefaultCamera()});
    scene->onExit();
    EXPECT_TRUE(scene->getCameras().empty());
}

TEST_F(SceneTest, describes_itself_with_a_lower_case_tag)
{
    Scene* scene = Scene::create();
    scene->setTag(5);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 5>");
}

TEST_F(SceneTest, removing_all_children_keeps_the_default_camera)
{
    Scene* scene = Scene::create();
    // Brings the count to two, so the single child left afterwards shows that this node went and
    // the camera stayed.
    scene->addChild(Node::create());
    scene->onEnter();
    scene->removeAllChildren();

    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getCameras(), std::vector<Camera*>{scene->getDefaultCamera()});
    scene->onExit();
}

TEST_F(SceneTest, a_default_camera_taken_out_of_the_scene_still_follows_projection_changes)
{
    // The scene keeps its default camera whichever way it leaves the children: the camera is
    // re-initialised at every projection change.
    const struct {
        const char* how;
        void (*takeOut)(Scene*);
    } kRemovals[] = {
        {"removeAllChildrenWithCleanup(true)", [](Scene* s) { s->removeAllChildrenWithCleanup(true); }},
        {"removeAllChildrenWithCleanup(false)", [](Scene* s) { s->removeAllChildrenWithCleanup(false); }},
        {"removeChild(default camera)", [](Scene* s) { s->removeChild(s->getDefaultCamera()); }},
    };
    for (const auto& removal : kRemovals) {
        SCOPED_TRACE(removal.how);
        // The previous turn ended in 3D. Going back to 2D before creating the scene means a
        // perspective camera below can only result from the later change.
        director->setProjection(Director::Projection::TWO_D);
        Scene* scene = Scene::create();
        // The retain keeps the scene alive through the clear, which drops the pool's references.
        // Once the camera is out of the children, the scene's own hold on it is what keeps
        // getDefaultCamera valid.
        scene->retain();
        PoolManager::getInstance()->getCurrentPool()->clear();
        removal.takeOut(scene);

        director->setProjection(Director::Projection::THREE_D);
        EXPECT_EQ(scene->getDefaultCamera()->getType(), Camera::Type::PERSPECTIVE);
        scene->release();
    }
}

TEST_F(SceneTest, cameras_sort_by_render_order_and_keep_arrival_order_when_equal)
{
    Scene* scene = Scene::create();
    Camera* front = Camera::create();
    front->setDepth(2);
    Camera* back = Camera::createPerspective(60, 1, 1, 100);  // depth -1
    Camera* sameAsDefault = Camera::create();                  // depth 0, arrives later
    // Depths in order of arrival are 0 for the default camera, then 2, -1 and 0. Sorted, that is
    // -1, 0, 0, 2, with the default camera ahead of its equal because it joined when the scene was
    // created.
    for (Camera* camera : {front, back, sameAsDefault}) scene->addChild(camera);
    scene->onEnter();

    EXPECT_EQ(scene->getCameras(),
              (std::vector<Camera*>{back, scene->getDefaultCamera(), sameAsDefault, front}));

    back->setDepth(5);  // re-sorted lazily
    EXPECT_EQ(scene->getCameras().back(), back);

    scene->removeChild(front);
    EXPECT_EQ(scene->getCameras(),
              (std::vector<Camera*>{scene->getDefaultCamera(), sameAsDefault, back}));
    scene->onExit();
}

TEST_F(SceneTest, renders_once_per_visible_camera_and_ends_with_no_visiting_camera)
{
    auto* scene = SceneVisitProbe::create();
    // Left at the same depth as the default camera, so it would be visited between the other two
    // if visibility were ignored.
    Camera* hidden = Camera::create();
    hidden->setVisible(false);
    Camera* second = Camera::create();
    second->setDepth(1);
    scene->addChild(hidden);
    scene->addChild(second);
    scene->onEnter();

    scene->render(&renderer);

    EXPECT_EQ(scene->visitingCameras, (std::vector<Camera*>{scene->getDefaultCamera(), second}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
    EXPECT_EQ(director->getMatrix(MatrixStackType::PROJECTION),
              scene->getDefaultCamera()->getViewProjectionMatrix())
        << "the projection stack is popped back after each camera";
    scene->onExit();
}

TEST_F(SceneTest, a_camera_leaving_or_joining_during_the_pass_leaves_the_others_drawn_once)
{
    // Removing a camera that has drawn (itself or one before it) must not skip the one after
    // it; a camera added during the pass draws in it too.
    enum class Change { REMOVE_CURRENT, REMOVE_EARLIER, ADD };
    for (const Change change : {Change::REMOVE_CURRENT, Change::REMOVE_EARLIER, Change::ADD}) {
        auto* scene = SceneVisitProbe::create();
        Camera* second = Camera::create();
        second->setDepth(1);
        Camera* third = Camera::create();
        third->setDepth(2);
        Camera* added = Camera::create();
        added->setDepth(3);
        scene->addChild(second);
        scene->addChild(third);
        scene->onEnter();
        // Acts after the second camera's visit, when the list is default, second, third. Removing
        // either of the first two moves third from index 2 to index 1, so a loop that simply
        // stepped on to index 2 would miss it. The added camera has depth 3 and therefore sorts
        // behind the ones still to come.
        scene->onVisited = [&](Camera* visiting) {
            if (visiting != second) return;
            if (change == Change::REMOVE_CURRENT) second->removeFromParent();
            if (change == Change::REMOVE_EARLIER) scene->getDefaultCamera()->removeFromParent();
            if (change == Change::ADD) scene->addChild(added);
        };

        scene->render(&renderer);

        // Removed cameras remain in the expected list because they had already drawn; the pool
        // keeps the pointers valid for the comparison.
        std::vector<Camera*> expected{scene->getDefaultCamera(), second, third};
        if (change == Change::ADD) expected.push_back(added);
        EXPECT_EQ(scene->visitingCameras, expected) << static_cast<int>(change);
        scene->onExit();
    }
}

TEST_F(SceneTest, the_render_queue_is_flushed_after_each_camera)
{
    Scene* scene = Scene::create();
    auto* probe = SceneFlushProbe::create();
    scene->addChild(probe);
    Camera* second = Camera::create();
    second->setDepth(1);
    scene->addChild(second);
    scene->onEnter();
    // In this test a queued command is really executed, so the renderer's GL side is set up before
    // rendering.
    renderer.initGLView();

    // The one probe is drawn twice, once per camera. With a single flush at the end, both commands
    // would record the same camera instead of one each.
    scene->render(&renderer);

    // Each camera's commands run while that camera is still the visiting one.
    EXPECT_EQ(probe->executedUnder, (std::vector<Camera*>{scene->getDefaultCamera(), second}));
    scene->onExit();
}

TEST_F(SceneTest, the_default_camera_follows_a_projection_change)
{
    Scene* scene = Scene::create();
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);

    director->setProjection(Director::Projection::THREE_D);
    EXPECT_EQ(camera->getType(), Camera::Type::PERSPECTIVE);
    // The distance is the window height divided by 1.1566, here about 985.65.
    EXPECT_NEAR(camera->getPosition3D().z, 1140.0f / 1.1566f, 1e-3f);
}

TEST_F(SceneTest, the_running_scenes_default_camera_is_the_global_default)
{
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // A frame is drawn before the check, so the test promises nothing about the global default
    // straight after runWithScene.
    director->drawScene();
    EXPECT_EQ(Camera::getDefaultCamera(), scene->getDefaultCamera());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(SceneTest, a_camera_that_outlives_its_scene_forgets_it)
{
    Camera* camera = Camera::create();
    // Keeps the camera alive when the scene, its parent, is destroyed.
    camera->retain();
    {
        // Made with new instead of create, so no pool reference exists and the release below
        // destroys the scene at once, with no onExit call from the test. A pooled scene would live
        // on until TearDown.
        auto* scene = new Scene();
        scene->init();
        scene->addChild(camera);
        scene->onEnter();  // destroyed while still on the stage
        scene->release();
    }
    // Joining another scene must not touch the destroyed one.
    Scene* other = Scene::create();
    other->addChild(camera);
    other->onEnter();
    // Two cameras: the scene's own default one and the one that outlived its first scene.
    EXPECT_EQ(other->getCameras().size(), 2u);
    other->onExit();
    camera->release();
}

}  // namespace
}  // namespace engine
