/*
 * Tests resource modules. Each attached ResourceModule joins a chain that FindResource searches
 * from the most recently attached module, so an ID present in several modules resolves to the
 * newest one. Detaching or destroying a module removes it from the chain, attaching twice links it
 * only once, and a module's own Find looks only at its own table.
 */
#include "sdk/Resources.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const unsigned char kFirstData[] = {1, 2, 3};
const unsigned char kSecondData[] = {4, 5};
// ID 102 exists only in the first table, so it is still found there while the second module is
// attached.
const Resource kFirst[] = {{101, kFirstData, sizeof kFirstData}, {102, kFirstData, 1}};
const Resource kSecond[] = {{101, kSecondData, sizeof kSecondData}};

}  // namespace

TEST(ResourcesTest, TheLatestAttachedModuleIsSearchedFirst)
{
    ResourceModule first(kFirst, 2);
    ResourceModule second(kSecond, 1);
    first.Attach();
    second.Attach();
    EXPECT_EQ(FindResource(101), &kSecond[0]);
    EXPECT_EQ(FindResource(102), &kFirst[1]);
    second.Detach();
    EXPECT_EQ(FindResource(101), &kFirst[0]);
    first.Detach();
    EXPECT_EQ(FindResource(101), nullptr);
    EXPECT_EQ(FindResource(102), nullptr);
}

TEST(ResourcesTest, AttachingTwiceLinksOnce)
{
    ResourceModule module(kFirst, 2);
    module.Attach();
    module.Attach();
    module.Detach();
    EXPECT_EQ(FindResource(101), nullptr);
    module.Detach();
}

TEST(ResourcesTest, AModuleDestroyedWhileAttachedLeavesTheChain)
{
    ResourceModule first(kFirst, 2);
    first.Attach();
    {
        ResourceModule second(kSecond, 1);
        second.Attach();
    }
    EXPECT_EQ(FindResource(101), &kFirst[0]);
    first.Detach();
}

TEST(ResourcesTest, ModuleFindsItsOwnOnly)
{
    const ResourceModule module(kSecond, 1);
    EXPECT_EQ(module.Find(101), &kSecond[0]);
    EXPECT_EQ(module.Find(102), nullptr);
}
