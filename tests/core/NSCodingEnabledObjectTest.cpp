/*
 * Checks that a coding-enabled object archives its stored properties and gets them back after a
 * restart. A small subclass lists its properties in a coding class chained to the base's, the
 * fixture registers it, and the tests pass it through an archiver, the user defaults and a bare
 * coder.
 */
#include "core/NSCodingEnabledObject.h"

#include "base/UserDefaults.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

class PlayedThing : public NSCodingEnabledObject {
    OV_CODING_CLASS(PlayedThing, NSCodingEnabledObject)
public:
    base::Value thingId() const { return valueForProperty("thingId"); }
};

// Two stored properties stand beside a computed one and one whose backing name differs from its
// own. The last two stay out of propertyNames(), which gives thingId, seconds and then the base's
// storedAtDate.
const CodingClass& PlayedThing::codingClass() {
    static const CodingClass cls{"PlayedThing",
                                 &NSCodingEnabledObject::codingClass(),
                                 {codingProperty("thingId"), codingProperty("seconds"),
                                  computedCodingProperty("derived"), {"oddlyBacked", "_otherName"}}};
    return cls;
}

class NSCodingEnabledObjectTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        NSCodingEnabledObject::registerArchivable<PlayedThing>();
    }
};

TEST_F(NSCodingEnabledObjectTest, ArchivesStoredPropertiesOnly) {
    PlayedThing t;
    auto names = t.propertyNames();
    EXPECT_EQ(names, (std::vector<std::string>{"thingId", "seconds", "storedAtDate"}));
    EXPECT_EQ(t.storedAtDate(), base::Date(kStartTime));
}

TEST_F(NSCodingEnabledObjectTest, RoundTripThroughUserDefaultsKeepsTheFirstCreationTime) {
    auto t = std::make_shared<PlayedThing>();
    t->setValueForProperty("thingId", base::Value("PROG1"));
    t->setValueForProperty("seconds", base::Value(12.5));
    auto data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(t));
    ASSERT_TRUE(data.has_value());
    base::UserDefaults::standard()->setObject(base::Value(*data), "THING");
    base::UserDefaults::standard()->synchronize();
    simulateRestart();
    // The clock moves on after the object was made, so a date taken while decoding would no longer
    // equal kStartTime.
    advance(100);

    auto stored = base::UserDefaults::standard()->dataForKey("THING");
    ASSERT_TRUE(stored.has_value());
    auto back = base::KeyedArchiver::unarchiveObjectWithData(*stored).objectAs<PlayedThing>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->thingId(), base::Value("PROG1"));
    EXPECT_EQ(back->valueForProperty("seconds"), base::Value(12.5));
    EXPECT_EQ(back->storedAtDate(), base::Date(kStartTime));  // from the archive, not the decoding time
}

TEST_F(NSCodingEnabledObjectTest, ANameMissingFromTheArchiveDecodesToNil) {
    base::Coder coder;
    coder.encodeObject(base::Value("only id"), "thingId");
    PlayedThing t;
    // Set first to show that decoding overwrites: the coder holds no seconds, so the 3 must go,
    // and so must the date the object got when it was made.
    t.setValueForProperty("seconds", base::Value(3));
    t.initWithCoder(coder);
    EXPECT_EQ(t.thingId(), base::Value("only id"));
    EXPECT_TRUE(t.valueForProperty("seconds").isAbsent());
    EXPECT_FALSE(t.storedAtDate().has_value());
}

}  // namespace
}  // namespace radio
