/*
 * Archives objects to data and reads them back, checking that nested content survives and that
 * unwanted or broken content yields an absent value. An object writes its fields under keys and
 * reads them back by the same keys. When reading, its class name is looked up among registered
 * factories, so the fixture registers the sample class before each test.
 */
#include "base/KeyedArchiver.h"

#include "support/RadioTest.h"

namespace {

class Point : public base::Archivable {
public:
    std::string className() const override { return "ArchiverTestPoint"; }
    void encodeWithCoder(base::Coder& c) const override {
        c.encodeObject(base::Value(x), "x");
        c.encodeObject(label, "label");
        c.encodeObject(child, "child");
    }
    // Fills an object that the factory has already made. The keys must match those in
    // encodeWithCoder, or the fields would not come back.
    void initWithCoder(const base::Coder& c) override {
        x = c.decodeObject("x").doubleValue();
        label = c.decodeObject("label");
        child = c.decodeObject("child");
    }
    double x = 0;
    base::Value label;
    base::Value child;
};

// Inherits the encoding but is not registered under its name, so it can be written and not read.
class Unregistered : public Point {
public:
    std::string className() const override { return "ArchiverTestUnregistered"; }
};

class KeyedArchiverTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The name must equal what className() returns, as that is how the factory is found again.
        base::KeyedArchiver::registerClass("ArchiverTestPoint", [] { return std::make_shared<Point>(); });
    }
};

TEST_F(KeyedArchiverTest, RoundTripsObjectsInsideContainers) {
    auto p = std::make_shared<Point>();
    p->x = 2.5;
    // "$class" is also the key that marks an object in the archive, as the broken data further
    // down uses it. A plain dictionary with that key must not be taken for one.
    p->label = base::Value(base::Dictionary{{"$class", base::Value("not a class")}, {"n", base::Value::null()}});
    auto c = std::make_shared<Point>();
    c->x = -1;
    p->child = base::Value(c);
    auto data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(base::Array{base::Value(p)}));
    ASSERT_TRUE(data.has_value());

    auto back = base::KeyedArchiver::unarchiveObjectWithData(*data);
    ASSERT_TRUE(back.isArray());
    auto q = back[0].objectAs<Point>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->x, 2.5);
    EXPECT_EQ(q->label["$class"], base::Value("not a class"));  // a plain dictionary stays one
    EXPECT_TRUE(q->label["n"].isNull());
    ASSERT_NE(q->child.objectAs<Point>(), nullptr);
    EXPECT_EQ(q->child.objectAs<Point>()->x, -1);
}

TEST_F(KeyedArchiverTest, OnlyRegisteredAndAllowedClassesAreMade) {
    auto u = std::make_shared<Unregistered>();
    auto data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(u));
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(base::KeyedArchiver::unarchiveObjectWithData(*data).isAbsent());

    auto p = std::make_shared<Point>();
    auto pointData = base::KeyedArchiver::archivedDataWithRootObject(base::Value(p));
    // Being registered is not enough when a list of allowed classes is given: the name must be in
    // it too.
    EXPECT_TRUE(base::KeyedArchiver::unarchiveObjectWithData(*pointData, {"SomethingElse"}).isAbsent());
    EXPECT_FALSE(base::KeyedArchiver::unarchiveObjectWithData(*pointData, {"ArchiverTestPoint"}).isAbsent());
}

TEST_F(KeyedArchiverTest, BrokenDataReadsAsNothing) {
    // The last text is a well-formed property list, but its class is a number where a name
    // belongs.
    for (std::string bad : {"", "garbage", "<plist><dict><key>root</key><dict><key>$class</key><integer>1</integer></dict></dict></plist>"}) {
        base::Data d(bad.begin(), bad.end());
        EXPECT_TRUE(base::KeyedArchiver::unarchiveObjectWithData(d).isAbsent()) << bad;
    }
}

}  // namespace
