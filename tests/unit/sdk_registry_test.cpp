/*
 * Tests Registry records, which link themselves at the head of a RegistryList when built and
 * unlink themselves when destroyed, and Registry::Find, which looks a record up by HostID. A
 * record given a create function through kRegCreate returns it from Creator, and the function
 * builds an Operator that points back to the record. ScriptInfo is also checked to keep its number
 * and strings and to pass pointers through ToScript and FromScript unchanged.
 */
#include "sdk/Operator.h"
#include "sdk/Registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Has the signature that Creator returns, and builds a base Operator tied to the registry passed
// in.
Operator* CreateTestOperator(const Registry* registry, const ScriptVal& script, const TagList& tags)
{
    return new Operator(registry, script, tags);
}

}  // namespace

TEST(RegistryTest, RecordIsListedExactlyWhileItExists)
{
    RegistryList* list = nullptr;
    const HostID first("test.First", true);
    const HostID second("test.Second", true);
    // This record gets a tag list in call form ending in 0, while the second record below gets a
    // TagList object.
    auto firstRecord = std::make_unique<Registry>(&list, first, 0x10000000, 3, 0);
    {
        const Registry secondRecord(&list, second, TagList());
        EXPECT_EQ(list, &secondRecord) << "a new record goes to the head";
        EXPECT_EQ(Registry::Find(&list, second), &secondRecord);
        EXPECT_EQ(Registry::Find(&list, first), firstRecord.get());
    }
    EXPECT_EQ(Registry::Find(&list, second), nullptr);
    EXPECT_EQ(Registry::Find(&list, first), firstRecord.get());
    firstRecord.reset();
    // Once both records are gone, the list head is null again.
    EXPECT_EQ(list, nullptr);
}

TEST(RegistryTest, LeavingFromTheMiddleKeepsTheOthersListed)
{
    RegistryList* list = nullptr;
    const HostID ids[] = {HostID("test.A", true), HostID("test.B", true), HostID("test.C", true)};
    auto a = std::make_unique<Registry>(&list, ids[0], TagList());
    auto b = std::make_unique<Registry>(&list, ids[1], TagList());
    auto c = std::make_unique<Registry>(&list, ids[2], TagList());
    // Removing the middle record must relink A and C around it.
    b.reset();
    EXPECT_EQ(Registry::Find(&list, ids[0]), a.get());
    EXPECT_EQ(Registry::Find(&list, ids[1]), nullptr);
    EXPECT_EQ(Registry::Find(&list, ids[2]), c.get());
    c.reset();
    a.reset();
    EXPECT_EQ(list, nullptr);
}

TEST(RegistryTest, TheHostsClassListTakesRecords)
{
    const HostID id("test.OnClassRegistry", true);
    {
        // ClassRegistry is a process-wide list, so the record must leave it when its scope ends or
        // the list would hold a destroyed record.
        const Registry record(&ClassRegistry, id, TagList());
        EXPECT_EQ(Registry::Find(&ClassRegistry, id), &record);
    }
    EXPECT_EQ(Registry::Find(&ClassRegistry, id), nullptr);
}

TEST(RegistryTest, CreatorIsTheCreateFunctionOfTheRecord)
{
    RegistryList* list = nullptr;
    const Registry withCreator(&list, HostID("test.Creatable", true), kRegCreate, &CreateTestOperator, 0);
    const Registry without(&list, HostID("test.NotCreatable", true), kRegVersion, 3, 0);
    ASSERT_EQ(withCreator.Creator(), &CreateTestOperator);
    EXPECT_EQ(without.Creator(), nullptr);
    // The returned function is called with the record itself, and the operator it makes reports
    // that record through GetRegistry.
    std::unique_ptr<Operator> made(withCreator.Creator()(&withCreator, ScriptVal(), TagList()));
    EXPECT_EQ(made->GetRegistry(), &withCreator);
}

TEST(RegistryTest, NullListLeavesTheRecordUnlisted)
{
    // A null list pointer lets the record be built without joining any list, and Find on null
    // finds nothing.
    const Registry record(nullptr, HostID("test.Unlisted", true), TagList());
    EXPECT_EQ(Registry::Find(nullptr, record.Id()), nullptr);
}

TEST(ScriptInfoTest, KeepsItsValuesAndPassesPointersThrough)
{
    ScriptInfo info(1, "test.Script", "", "usage");
    EXPECT_EQ(info.Number(), 1ul);
    EXPECT_EQ(info.Name(), "test.Script");
    EXPECT_EQ(info.Help(), "");
    EXPECT_EQ(info.Usage(), "usage");
    int object = 0;
    EXPECT_EQ(info.ToScript(&object), &object);
    EXPECT_EQ(info.FromScript(&object), &object);
    EXPECT_EQ(info.ToScript(nullptr), nullptr);
    EXPECT_EQ(info.FromScript(nullptr), nullptr);
}
