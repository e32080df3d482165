/*
 * Checks how RowLock copies its mutex: copy-construction gives the copy a mutex of its own,
 * assignment makes the target share the source's mutex, and resizing a vector of RowLocks with a
 * RowLock fill keeps the mutexes of surviving rows while giving every row a distinct one.
 * DistinctMutexes counts the distinct mutex addresses in a vector.
 */
#include "engine/RowLock.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::set<boost::mutex*> DistinctMutexes(const std::vector<RowLock>& rowLocks)
{
    std::set<boost::mutex*> mutexes;
    for (const RowLock& rowLock : rowLocks) {
        mutexes.insert(rowLock.mutex.get());
    }
    return mutexes;
}

}  // namespace

TEST(RowLockTest, ACopyLocksIndependentlyOfItsSource)
{
    RowLock source;
    const RowLock copy(source);
    ASSERT_NE(copy.mutex, source.mutex);
    boost::mutex::scoped_lock held(*source.mutex);
    // Succeeds only because the copy's mutex is not the one held just above.
    EXPECT_TRUE(copy.mutex->try_lock());
    copy.mutex->unlock();
}

TEST(RowLockTest, AssignmentSharesTheSourcesMutex)
{
    const RowLock source;
    RowLock target;
    target = source;
    ASSERT_EQ(target.mutex, source.mutex);
    boost::mutex::scoped_lock held(*source.mutex);
    EXPECT_FALSE(target.mutex->try_lock());
}

TEST(RowLockTest, AResizedVectorNeverHasTwoRowsShareAMutex)
{
    std::vector<RowLock> rowLocks;
    rowLocks.resize(3, RowLock());
    EXPECT_EQ(DistinctMutexes(rowLocks).size(), 3u);
    boost::mutex* const first = rowLocks[0].mutex.get();
    boost::mutex* const second = rowLocks[1].mutex.get();

    rowLocks.resize(2, RowLock());
    ASSERT_EQ(rowLocks.size(), 2u);
    EXPECT_EQ(rowLocks[0].mutex.get(), first);
    EXPECT_EQ(rowLocks[1].mutex.get(), second);

    rowLocks.resize(5, RowLock());
    ASSERT_EQ(rowLocks.size(), 5u);
    EXPECT_EQ(DistinctMutexes(rowLocks).size(), 5u);
}
