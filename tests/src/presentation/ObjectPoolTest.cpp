/*
 * Pins down how a pool fills, hands out, places and takes back node copies. A pool fills itself a
 * few frames after it starts; GetPooledObject returns the first inactive copy, or makes a new one
 * when none is free and growing is allowed. Being in use means no more than being active, so the
 * tests switch a copy on after getting it and off to free it. Frames are stepped by hand, which
 * lets a test act before or after the fill.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Log.h"
#include "platform/App.h"
#include "platform/HeadlessPlatform.h"
#include "presentation/ObjectPool.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

struct ObjectPoolTest : ::testing::Test {
  ff::App app{ff::AppOptions{}, std::make_unique<ff::HeadlessPlatform>()};
  ff::Scene* scene = nullptr;
  ff::Node* holder = nullptr;
  int made = 0;

  void SetUp() override {
    app.Scenes().Register("S", [](ff::Scene&) {});
    app.Scenes().LoadScene("S");
    scene = app.Scenes().ActiveScene();
    holder = scene->CreateNode("holder");
  }
  // The fields are set after AddComponent but before a frame runs, in time for the fill. The
  // builder numbers copies from `made`, which the fixture's pools share, so it also counts how
  // often a builder ran.
  ObjectPool* MakePool(int amount, InitType type = InitType::Child) {
    auto* pool = holder->CreateChild("pool")->AddComponent<ObjectPool>();
    pool->pooledAmount = amount;
    pool->initType = type;
    pool->pooledObject = [this](ff::Node& n) { n.SetName("copy" + std::to_string(made++)); };
    return pool;
  }
};

TEST_F(ObjectPoolTest, FillsThreeFramesAfterStartAndGrowsByOneWhenAllAreInUse) {
  ObjectPool* pool = MakePool(10);
  app.RunFrames(3);
  EXPECT_FALSE(pool->inited);
  EXPECT_TRUE(pool->pooledObjectLst.empty());
  app.RunFrames(1);
  ASSERT_TRUE(pool->inited);
  ASSERT_EQ(pool->pooledObjectLst.size(), 10u);
  for (ff::Node* copy : pool->pooledObjectLst) {
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), &pool->GetNode());
    copy->SetActive(true);
  }
  // The new copy comes back inactive; until the caller activates it, it still counts as free.
  ff::Node* eleventh = pool->GetPooledObject();
  ASSERT_NE(eleventh, nullptr);
  EXPECT_FALSE(eleventh->ActiveSelf());
  EXPECT_EQ(pool->pooledObjectLst.size(), 11u);
  EXPECT_EQ(pool->pooledObjectLst.back(), eleventh);
}

TEST_F(ObjectPoolTest, AFreedCopyIsHandedOutBeforeAnyLaterOne) {
  ObjectPool* pool = MakePool(4);
  app.RunFrames(4);
  for (ff::Node* copy : pool->pooledObjectLst) copy->SetActive(true);
  pool->pooledObjectLst[2]->SetActive(false);
  pool->pooledObjectLst[3]->SetActive(false);
  // Copies 2 and 3 are both free and the search goes from the front, so index 2 wins and nothing
  // is added.
  EXPECT_EQ(pool->GetPooledObject(), pool->pooledObjectLst[2]);
  EXPECT_EQ(pool->pooledObjectLst.size(), 4u);
}

TEST_F(ObjectPoolTest, RequestsBeforeTheFillGrowTheListAndTheFillAddsOnTop) {
  ObjectPool* pool = MakePool(0);
  app.RunFrames(1);
  ff::Node* a = pool->GetPooledObject();
  ASSERT_NE(a, nullptr);
  a->SetActive(true);
  EXPECT_EQ(pool->pooledObjectLst.size(), 1u);
  app.RunFrames(5);
  EXPECT_TRUE(pool->inited);
  EXPECT_EQ(pool->pooledObjectLst.size(), 1u);  // an empty fill adds nothing

  ObjectPool* early = MakePool(3);
  early->GetPooledObject()->SetActive(true);
  app.RunFrames(5);
  // One copy from the early request plus three from the fill: the fill adds its full amount
  // whatever the list already holds.
  EXPECT_EQ(early->pooledObjectLst.size(), 4u);
}

TEST_F(ObjectPoolTest, APoolThatMayNotGrowAnswersNoneWhenExhausted) {
  ObjectPool* pool = MakePool(2);
  pool->willGrow = false;
  EXPECT_EQ(pool->GetPooledObject(), nullptr);  // before the fill: nothing to give
  app.RunFrames(4);
  // Activating between the two requests is what makes the second one return the other copy.
  for (int i = 0; i < 2; ++i) pool->GetPooledObject()->SetActive(true);
  EXPECT_EQ(pool->GetPooledObject(), nullptr);
  EXPECT_EQ(pool->pooledObjectLst.size(), 2u);
}

TEST_F(ObjectPoolTest, CopiesArePlacedAsTheInitTypeSays) {
  ff::Node* custom = scene->CreateNode("custom");
  struct Row {
    InitType type;
    ff::Node* expectedParent;  // null: a scene root
  };
  // Amount 0 and no frames run, so the copies here are made on request.
  ObjectPool* probe = MakePool(0);
  const Row rows[] = {{InitType::Root, nullptr},
                      {InitType::Sibling, holder},
                      {InitType::Child, &probe->GetNode()},
                      {InitType::Custom, custom}};
  for (const Row& row : rows) {
    probe->initType = row.type;
    probe->parentTransform = custom;
    ff::Node* copy = probe->GetPooledObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), row.expectedParent) << static_cast<int>(row.type);
    // Keeps this copy out of the next row, which must build a fresh one; a reused copy would still
    // sit under the old parent.
    copy->SetActive(true);
  }
}

TEST_F(ObjectPoolTest, CopiesThatCannotBePlacedAreLoggedAndNotMade) {
  std::string log;
  ff::Log::SetCapture(&log);
  // parentTransform is left unset, which Custom cannot do without.
  ObjectPool* pool = MakePool(3, InitType::Custom);
  EXPECT_EQ(pool->GetPooledObject(), nullptr);
  app.RunFrames(4);  // the fill fails the same way
  // A value outside the named types takes a separate error path with its own message.
  pool->initType = static_cast<InitType>(7);
  EXPECT_EQ(pool->GetPooledObject(), nullptr);
  ff::Log::SetCapture(nullptr);
  EXPECT_TRUE(pool->pooledObjectLst.empty());
  // The builder never ran, so a placement error is found before a copy is built.
  EXPECT_EQ(made, 0);
  EXPECT_NE(log.find("missing parenttransform within custom init type !!!"), std::string::npos);
  EXPECT_NE(log.find("whatttttttt !!!"), std::string::npos);
}

TEST_F(ObjectPoolTest, TheCoinPoolTakesAGivenBackCopyUnderItsParentInactive) {
  ff::Node* parent = scene->CreateNode("coins");
  auto* pool = scene->CreateNode("pool")->AddComponent<FlyCoinPool>();
  pool->initType = InitType::Custom;
  pool->parentTransform = parent;
  EXPECT_EQ(FlyCoinPool::Instance(), pool);
  ff::Node* coin = pool->GetPooledObject();
  coin->SetActive(true);
  // Moves the coin away from the pool's parent so that Destroy has something to undo.
  coin->SetParent(holder);
  // Does not delete the node: the same pointer is inspected below and handed out again.
  pool->Destroy(coin);
  EXPECT_EQ(coin->Parent(), parent);
  EXPECT_FALSE(coin->ActiveSelf());
  EXPECT_EQ(pool->GetPooledObject(), coin);
}

}  // namespace
