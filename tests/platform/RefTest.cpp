/*
 * Checks the shared handle Ref and the iterator wrappers. Handles that share an object also share
 * a count, and a flag given with the raw pointer decides whether the last of them deletes it. The
 * tests observe deletion through a counter that Counted raises and lowers. The iterator tests
 * cover copies, the end of a container and the preconditions that guard it.
 */
#include "platform/include/Ref.h"
#include "platform/include/STLIterator.h"
#include "support/Expect.h"

namespace {

struct Base {
    virtual ~Base() = default;
};

struct Other : Base {};

struct Padding {
    virtual ~Padding() = default;
};

// Base comes second, so its part of the object usually lies at another address than the whole.
// Conversions between Ref<Base> and Ref<Counted> must adjust the pointer and not merely
// reinterpret it.
struct Counted : Padding, Base {
    // Inside the initializer alive is the parameter, so the caller's counter is raised first and
    // the member then refers to it.
    explicit Counted(int& alive) : alive(++alive) {}
    ~Counted() override { --alive; }

    int& alive;
    Ref<Counted> next;
};

} // namespace

TEST(Ref, AnEmptyHandleHasAFamilyButNoObject) {
    const Ref<Base> empty;
    EXPECT_EQ(empty.count(), 1U);
    EXPECT_FALSE(empty.mustDispose());
    EXPECT_FALSE(empty);
    EXPECT_FAILS(*empty, std::logic_error, EmptyHandle);

    // Copies of an empty handle are counted like those of a full one.
    const Ref<Base> copy = empty;
    EXPECT_EQ(empty.count(), 2U);
    EXPECT_TRUE(Ref<Base>(nullptr, true).mustDispose());
}

TEST(Ref, TheLastDisposableHandleDeletesTheObject) {
    int alive = 0;
    // The object and its count may be allocated apart or together by makeRef; the rules of
    // ownership are the same.
    for (const bool oneAllocation : {false, true}) {
        Ref<Counted> first = oneAllocation ? makeRef<Counted>(alive) : Ref<Counted>(new Counted(alive), true);
        Ref<Base> second = first;
        EXPECT_EQ(first.count(), 2U);
        EXPECT_TRUE(second.mustDispose());
        first = nullptr;
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(second.count(), 1U);
        second = new Other;
        EXPECT_EQ(alive, 0);
    }

    Counted owned(alive);
    // The temporary handle is gone at the end of this statement. With false it must leave the
    // local object alone, which would otherwise be destroyed twice.
    Ref<Counted>(&owned, false).data();
    EXPECT_EQ(alive, 1);
}

TEST(Ref, MayBeAssignedFromItselfOrFromInsideItsObject) {
    int alive = 0;
    Ref<Counted> head = makeRef<Counted>(alive);
    head->next = makeRef<Counted>(alive);
    const Ref<Counted>& same = head;
    head = same;
    EXPECT_EQ(alive, 2);
    // The right side lives inside the object that this assignment releases. The new object must be
    // secured before the old one goes.
    head = head->next;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(head.count(), 1U);
}

TEST(Ref, ACastingAssignmentSharesOnlyAnObjectOfItsClass) {
    int alive = 0;
    const Ref<Base> source = makeRef<Counted>(alive);
    Ref<Other> wrong;
    wrong = source;
    EXPECT_FALSE(wrong);
    Ref<Counted> right;
    right = source;
    EXPECT_EQ(right.data(), source.data());
    EXPECT_EQ(source.count(), 2U);

    Ref<Counted> lastOwner = makeRef<Counted>(alive);
    // A failed cast still gives up the old object: alive falls from 2 to 1, the one that source
    // holds.
    lastOwner = Ref<Base>(makeRef<Other>());
    EXPECT_FALSE(lastOwner);
    EXPECT_EQ(alive, 1);
}

TEST(Iterator, CopiesAdvanceOnTheirOwn) {
    std::vector<int> numbers{1, 2, 3};
    Iterator<int> iterator = makeIterator(numbers);
    const Iterator<int> copy = iterator;
    EXPECT_EQ(*iterator++, 1);
    EXPECT_EQ(*++iterator, 3);
    EXPECT_EQ(*copy, 1);
    EXPECT_EQ(iterator.Managed_bool_workaround(), 1);
    EXPECT_FALSE(++iterator);
    EXPECT_EQ(iterator.Managed_bool_workaround(), 0);
}

TEST(Iterator, RefusesToLeaveItsContainer) {
    const std::vector<int> none;
    Iterator<int> iterator = makeConstIterator(none);
    EXPECT_FAILS(*iterator, std::logic_error, "precondition *m_realIter not satisfied");
    EXPECT_FAILS(iterator++, std::logic_error, "precondition *m_realIter not satisfied");

    Const_STLIterator<int, std::vector<int>> real(none);
    EXPECT_FAILS(++real, std::logic_error, "precondition m_iter != m_end not satisfied");
    EXPECT_FAILS(--real, std::logic_error, "precondition m_iter != m_begin not satisfied");
    EXPECT_FAILS(*real, std::logic_error, "precondition *this not satisfied");
}
