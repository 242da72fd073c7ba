/*
 * Checks how property-mapped records are made from dictionaries, JSON text and files, and how they
 * are read, copied and written back. The small record classes here each supply a static
 * RecordClass with property declarations and a factory; the creation calls use it to match the
 * input's keys to properties and to build nested records. The tests then compare typed getters,
 * raw values, the base dictionary and the written form. Some run the same input twice, as parsed
 * JSON and as a deep copy of it, because the two are held differently yet must behave alike.
 */
#include "core/IllustrationDO.h"
#include "core/IndexPointDO.h"
#include "core/MediaElementDO.h"
#include "core/OvMutablePropertyMappedObject.h"
#include "core/OvPropertyMappedObject.h"
#include "core/OvUtilLib.h"
#include "core/ProgramDO.h"

#include "base/FileSystem.h"
#include "base/SystemConsole.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <thread>
#include <vector>

namespace radio {
namespace {

// Small records that exercise the base the way the service records do.
class TestImageDO : public OvPropertyMappedObject {
    OV_RECORD(TestImageDO, OvPropertyMappedObject)
public:
    std::optional<std::string> url() const { return stringProperty("url"); }
};

class TestProgramDO : public OvPropertyMappedObject {
    OV_RECORD(TestProgramDO, OvPropertyMappedObject)
public:
    // Properties are asked for by their own name, while the input, baseDictionary() and
    // toDictionary() use the alias as key. So valueForProperty("programDescription") reads what
    // arrived under "description". A name without an alias must come back unchanged.
    std::string aliasForProperty(const std::string& name) const override {
        if (name == "programId") return "id";
        if (name == "programDescription") return "description";
        return name;
    }
    // The declared type NSArray does not tell what the elements are, so the element class for
    // images is given here. mainImage needs no entry, since its declaration already carries the
    // type TestImageDO.
    const RecordClass* requiredClassForProperty(const std::string& name) const override {
        return name == "images" ? &TestImageDO::recordClass() : nullptr;
    }
    std::optional<std::string> programId() const { return stringProperty("programId"); }
    std::optional<std::string> title() const { return stringProperty("title"); }
    // Gives the stored value whatever its kind, where title() gives only a text. With "title":42
    // this returns 42 and title() is empty.
    base::Value titleValue() const { return valueForProperty("title"); }
    base::Value images() const { return valueForProperty("images"); }
    std::shared_ptr<TestImageDO> mainImage() const { return recordProperty<TestImageDO>("mainImage"); }
};

// Derived records map both classes' properties, their own first.
class TestHitDO : public TestProgramDO {
    OV_RECORD(TestHitDO, TestProgramDO)
public:
    std::optional<std::string> hitType() const { return stringProperty("hitType"); }
};

// Declares a property that is really named description, which is refused when a record is created,
// even though it is computed. TestProgramDO avoids this by naming its property programDescription
// and using "description" only as the key.
class ComputedDescriptionDO : public OvPropertyMappedObject {
    OV_RECORD(ComputedDescriptionDO, OvPropertyMappedObject)
};

// Its one property is declared read-write, which a record on the immutable base may not have;
// creation raises for it.
class ReadWriteDO : public OvPropertyMappedObject {
    OV_RECORD(ReadWriteDO, OvPropertyMappedObject)
};

// A creation rule that rewrites its input, as the normalising records do.
class NormalisingDO : public OvPropertyMappedObject {
    OV_RECORD(NormalisingDO, OvPropertyMappedObject)
public:
    std::optional<std::string> title() const { return stringProperty("title"); }
};

// Unlike the other records here, this one is made through makeRecord instead of a lambda around
// make_shared, so the tests cover both ways of allocating a record.
const RecordClass& TestImageDO::recordClass() {
    static const RecordClass cls("TestImageDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("url", "NSString"), ovProperty("width", "NSNumber")},
                                 makeRecord<TestImageDO>);
    return cls;
}

// The static is built on the first call and its address identifies the class from then on. The
// property "extra" has an empty type, so a dictionary found there stays a dictionary and is not
// turned into a record.
const RecordClass& TestProgramDO::recordClass() {
    static const RecordClass cls(
        "TestProgramDO", &OvPropertyMappedObject::recordClass(),
        {ovProperty("programId", "NSString"), ovProperty("title", "NSString"),
         ovProperty("programDescription", "NSString"), ovProperty("images", "NSArray"),
         ovProperty("mainImage", "TestImageDO"), ovProperty("extra", ""),
         ovComputedProperty("titleLength", "NSNumber",
                            [](const OvPropertyMappedObject& r) {
                                // The cast holds because this getter is declared on TestProgramDO
                                // and so is run on that class or one derived from it. "Nyheter"
                                // gives 7; without a text title the result is an absent value, not
                                // 0.
                                auto t = static_cast<const TestProgramDO&>(r).title();
                                return t ? base::Value(static_cast<long long>(t->size())) : base::Value();
                            })},
        [] { return std::make_shared<TestProgramDO>(); });
    return cls;
}

const RecordClass& TestHitDO::recordClass() {
    static const RecordClass cls("TestHitDO", &TestProgramDO::recordClass(), {ovProperty("hitType", "NSString")},
                                 [] { return std::make_shared<TestHitDO>(); });
    return cls;
}

const RecordClass& ComputedDescriptionDO::recordClass() {
    static const RecordClass cls(
        "ComputedDescriptionDO", &OvPropertyMappedObject::recordClass(),
        {ovProperty("title", "NSString"),
         ovComputedProperty("description", "NSString", [](const OvPropertyMappedObject&) { return base::Value("x"); })},
        [] { return std::make_shared<ComputedDescriptionDO>(); });
    return cls;
}

const RecordClass& ReadWriteDO::recordClass() {
    static const RecordClass cls("ReadWriteDO", &OvPropertyMappedObject::recordClass(),
                                 {ovReadWriteProperty("name", "NSString")},
                                 [] { return std::make_shared<ReadWriteDO>(); });
    return cls;
}

const RecordClass& NormalisingDO::recordClass() {
    static const RecordClass cls(
        "NormalisingDO", &OvPropertyMappedObject::recordClass(), {ovProperty("title", "NSString")},
        [] { return std::make_shared<NormalisingDO>(); },
        [](const RecordClass& receiver, const base::Value& input) {
            // The input is const, yet set() changes the dictionary it shares with the caller, so
            // the added title shows there too. Input that is not a dictionary, or already has a
            // title, passes through untouched. The rule must run before baseCreate so that the
            // mapping finds the new key.
            if (input.isDictionary() && !input.contains("title")) input.set("title", "normalised");
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

// A nested class that nothing else names: the holder's declaration alone
// must register it before the first mapping looks it up.
class OnlyNestedDO : public OvPropertyMappedObject {
    OV_RECORD(OnlyNestedDO, OvPropertyMappedObject)
public:
    std::optional<std::string> name() const { return stringProperty("name"); }
};

class HolderDO : public OvPropertyMappedObject {
    OV_RECORD(HolderDO, OvPropertyMappedObject)
public:
    std::shared_ptr<OnlyNestedDO> nested() const { return recordProperty<OnlyNestedDO>("nested"); }
};

const RecordClass& OnlyNestedDO::recordClass() {
    static const RecordClass cls("OnlyNestedDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("name", "NSString")}, [] { return std::make_shared<OnlyNestedDO>(); });
    return cls;
}

// Passing OnlyNestedDO::recordClass() instead of a type name makes the call build that class's
// static while this list is being put together. With the bare name "OnlyNestedDO" nothing would
// have run its recordClass() before the lookup.
const RecordClass& HolderDO::recordClass() {
    static const RecordClass cls("HolderDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("nested", OnlyNestedDO::recordClass())},
                                 [] { return std::make_shared<HolderDO>(); });
    return cls;
}

// Holds a record whose creation rule rewrites the dictionary it comes from.
class NormalisedHolderDO : public OvPropertyMappedObject {
    OV_RECORD(NormalisedHolderDO, OvPropertyMappedObject)
public:
    std::shared_ptr<NormalisingDO> inner() const { return recordProperty<NormalisingDO>("inner"); }
};
const RecordClass& NormalisedHolderDO::recordClass() {
    static const RecordClass cls("NormalisedHolderDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("inner", NormalisingDO::recordClass())},
                                 [] { return std::make_shared<NormalisedHolderDO>(); });
    return cls;
}

class OvPropertyMappedObjectTest : public test::RadioTest {};

// Takes only the parsed value and drops the rest of the parse result, so a typing mistake in a
// test's JSON shows up as a failed expectation further on and not as a parse error.
base::Value json(const char* text) { return base::Value::parseJSON(text).value; }

TEST_F(OvPropertyMappedObjectTest, MapsByNameAndAliasWithNestedRecordsAndArrays) {
    auto p = TestProgramDO::createFromDictionary(json(
        R"({"id":"PROG1","title":"Nyheter","description":"D","images":[{"url":"a"},{"url":"b"}],
            "mainImage":{"url":"m"},"extra":{"k":1},"unmapped":true})"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->programId(), "PROG1");
    EXPECT_EQ(p->valueForProperty("programDescription"), base::Value("D"));
    auto images = OvPropertyMappedObject::recordsOf<TestImageDO>(p->images());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1]->url(), "b");
    ASSERT_NE(p->mainImage(), nullptr);
    EXPECT_EQ(p->mainImage()->url(), "m");
    // An empty declared type leaves the object as it came.
    EXPECT_TRUE(p->valueForProperty("extra").isDictionary());  // untyped objects stay dictionaries
    // A key that no property maps is not lost: the base dictionary keeps it.
    EXPECT_TRUE(p->baseDictionary().contains("unmapped"));
    // Computed on reading from the title, whose seven letters are counted.
    EXPECT_EQ(p->valueForProperty("titleLength"), base::Value(7));
}

TEST_F(OvPropertyMappedObjectTest, NestedRecordDeclaredByItsClassIsMappedOnFirstUse) {
    auto holder = HolderDO::createFromDictionary(json(R"({"nested":{"name":"inner"}})"));
    ASSERT_NE(holder->nested(), nullptr);
    EXPECT_EQ(holder->nested()->name(), "inner");
    // Declaring the property by its class still records the class's name as its type, the same
    // form a type given as text has.
    EXPECT_EQ(holder->isa().properties()[0].type, "OnlyNestedDO");
}

TEST_F(OvPropertyMappedObjectTest, ValuesAreStoredWithoutConversion) {
    // Both values are of the wrong kind for their properties: a number for a text and a text for a
    // record. Neither may raise or be converted.
    auto p = TestProgramDO::createFromDictionary(json(R"({"title":42,"mainImage":"text"})"));
    EXPECT_FALSE(p->title().has_value());        // typed getter: absent on a wrong type
    EXPECT_EQ(p->titleValue(), base::Value(42));  // the raw value is kept
    EXPECT_EQ(p->toDictionary()["title"], base::Value(42));
    ASSERT_NE(p->mainImage(), nullptr);
    EXPECT_FALSE(p->mainImage()->isFilled());  // a text where a record belongs: an unfilled record
    EXPECT_FALSE(p->mainImage()->baseDictionary().isDictionary());
}

// Three inputs are told apart for an array property. No key gives an empty array, which is also
// written out; an explicit null gives an absent value and is left out when written; a value of
// another kind counts as an empty array.
TEST_F(OvPropertyMappedObjectTest, MissingArrayGivesEmptyArrayAndNullGivesNil) {
    auto missing = TestProgramDO::createFromDictionary(base::Value::dictionary());
    EXPECT_TRUE(missing->images().isArray());
    EXPECT_EQ(missing->images().size(), 0u);
    auto d = missing->toDictionary();
    EXPECT_TRUE(d["images"].isArray());
    EXPECT_EQ(d["images"].size(), 0u);
    EXPECT_FALSE(d.contains("title"));  // other missing keys are left out

    auto null = TestProgramDO::createFromDictionary(json(R"({"images":null})"));
    EXPECT_TRUE(null->images().isAbsent());
    EXPECT_FALSE(null->toDictionary().contains("images"));

    auto text = TestProgramDO::createFromDictionary(json(R"({"images":"not a list"})"));
    EXPECT_TRUE(text->images().isArray());
    EXPECT_EQ(text->images().size(), 0u);
}

// The record reads the dictionary it is given in place; the null markers
// go only into its own copy.
TEST_F(OvPropertyMappedObjectTest, TheGivenDictionaryGetsNoNullMarkers) {
    base::Value input = json(R"({"title":"t","images":[{"url":"u"}]})");
    auto p = TestProgramDO::createFromDictionary(input);
    EXPECT_FALSE(input.contains("id"));
    EXPECT_FALSE(input["images"][std::size_t{0}].contains("width"));
    EXPECT_TRUE(p->baseDictionary()["id"].isNull());
    // The record's dictionary must be another instance, otherwise the markers for id and width
    // would appear in the caller's input. The nested image follows the same rule with a dictionary
    // of its own.
    EXPECT_FALSE(p->baseDictionary().isSameInstance(input));
    EXPECT_EQ(p->baseDictionary()["title"], base::Value("t"));
    auto image = p->images()[std::size_t{0}].objectAs<TestImageDO>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->baseDictionary()["width"].isNull());
    EXPECT_EQ(image->url(), "u");
}

// The keys are the aliases, so programId is looked for under "id" and programDescription under
// "description". The list covers hitType from the derived class and the stored properties of
// TestProgramDO, which shows that both levels get their markers.
TEST_F(OvPropertyMappedObjectTest, BaseDictionaryHoldsTheNullMarkerForEveryStoredProperty) {
    auto hit = TestHitDO::createFromDictionary(base::Value::dictionary());
    for (const char* key : {"hitType", "id", "title", "description", "images", "mainImage", "extra"}) {
        EXPECT_TRUE(hit->baseDictionary()[key].isNull()) << key;
    }
    EXPECT_FALSE(hit->baseDictionary().contains("titleLength"));  // computed: never mapped

    // A record made directly, without a dictionary, reaches the same state through init(): null
    // markers in the base dictionary and an empty array for images.
    auto plain = std::make_shared<TestProgramDO>();
    plain->init();
    EXPECT_TRUE(plain->baseDictionary()["id"].isNull());
    EXPECT_EQ(plain->images().size(), 0u);
}

TEST_F(OvPropertyMappedObjectTest, DerivedRecordWalksItsOwnPropertiesFirst) {
    std::vector<const RecordClass*> stop = {&OvPropertyMappedObject::recordClass(),
                                            &OvMutablePropertyMappedObject::recordClass()};
    auto entries = OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(TestHitDO::recordClass(), stop);
    // One property from TestHitDO and seven from TestProgramDO, the computed titleLength among
    // them. The walk ends before the base class because that is in the stop list.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].name, "hitType");
    EXPECT_EQ(entries[1].name, "programId");
    // This is the Objective-C property attribute format: T and the type, R for read-only, N for
    // nonatomic, V and the backing variable.
    EXPECT_EQ(entries[0].attributes, "T@\"NSString\",R,N,V_hitType");
    EXPECT_TRUE(entries[0].readOnly);
    auto hit = TestHitDO::createFromDictionary(json(R"({"hitType":"program","id":"x"})"));
    EXPECT_EQ(hit->hitType(), "program");
    EXPECT_EQ(hit->programId(), "x");
    // The stop list's own class is always walked when it is the receiver.
    auto own = OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(
        OvMutablePropertyMappedObject::recordClass(), stop);
    EXPECT_EQ(own.size(), 4u);
}

// Both inputs are empty dictionaries, so the errors can come only from the declarations. They are
// raised on creating a record. FAIL() leaves the test at once, so the second class is checked only
// if the first one raised.
TEST_F(OvPropertyMappedObjectTest, DeclarationErrorsRaiseAtCreation) {
    try {
        ComputedDescriptionDO::createFromDictionary(base::Value::dictionary());
        FAIL() << "no exception";
    } catch (const OvException& e) {
        EXPECT_EQ(e.name(), "Illegal property alias");
        EXPECT_EQ(e.reason(),
                  "For stability concernes the property name description is prohibited (in class ComputedDescriptionDO)");
    }
    try {
        ReadWriteDO::createFromDictionary(base::Value::dictionary());
        FAIL() << "no exception";
    } catch (const OvException& e) {
        EXPECT_EQ(e.name(), "Mapped property alias error");
        EXPECT_EQ(e.reason(), "The mapped property ReadWriteDO.name is not read only. Use Mutable class for mutable objects");
    }
}

TEST_F(OvPropertyMappedObjectTest, InputErrorsNeverRaise) {
    // An absent value gives no record at all, while a value of the wrong kind gives a record that
    // is not filled. Callers have to tell the two apart: a non-null result does not mean that
    // anything was mapped.
    EXPECT_EQ(TestProgramDO::createFromDictionary(base::Value()), nullptr);
    auto notDict = TestProgramDO::createFromDictionary(base::Value("text"));
    ASSERT_NE(notDict, nullptr);
    EXPECT_FALSE(notDict->isFilled());
    EXPECT_EQ(notDict->toDictionary().size(), 0u);
    // A text is written as it is, without quotes; other values in their
    // described form.
    EXPECT_EQ(base::SystemConsole::tail().back(),
              "Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary (TestProgramDO) \n text");
    TestProgramDO::createFromDictionary(json(R"([1, "two"])"));
    EXPECT_EQ(base::SystemConsole::tail().back(),
              "Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary (TestProgramDO) \n "
              "[1, \"two\"]");

    // A dictionary, a text and an absent value are no arrays, and each must give an empty array
    // and not an absent value, so the result can be walked without a check.
    test::forEachRow({base::Value::dictionary(), base::Value("x"), base::Value()}, [&](const auto& v) {
        auto arr = OvPropertyMappedObject::createObjectsFromArray(TestProgramDO::recordClass(), v);
        EXPECT_TRUE(arr.isArray());
        EXPECT_EQ(arr.size(), 0u);
    });
    auto withNull = OvPropertyMappedObject::createObjectsFromArray(TestProgramDO::recordClass(),
                                                                    json(R"([null,{"title":"t"}])"));
    // A null element is not skipped: it becomes an unfilled record, so the result has as many
    // entries as the input and the positions still match.
    ASSERT_EQ(withNull.size(), 2u);
    EXPECT_FALSE(withNull[0].objectAs<TestProgramDO>()->isFilled());
    EXPECT_EQ(withNull[1].objectAs<TestProgramDO>()->title(), "t");

    // Emptied so that the check below can match only a line written for the broken text. An absent
    // string, tried last, gives the same absent result.
    base::SystemConsole::clear();
    EXPECT_TRUE(OvPropertyMappedObject::createFromJSONString(TestProgramDO::recordClass(), "{broken").isAbsent());
    EXPECT_TRUE(base::SystemConsole::contains(
        "String parsed to OvPropertyMappedObject->createFromJSONString could not be serialized TestProgramDO"));
    EXPECT_TRUE(OvPropertyMappedObject::createFromJSONString(TestProgramDO::recordClass(), std::nullopt).isAbsent());
}

TEST_F(OvPropertyMappedObjectTest, KeysWithDotsArePlainKeys) {
    // The key "title.standard" must not be read as a path into the title dictionary. If it were,
    // the record could pick up "no" or "x" as its title; instead the title stays the whole
    // dictionary, which the typed getter reports as no text.
    auto p = TestProgramDO::createFromDictionary(json(R"({"title.standard":"no","title":{"standard":"x"}})"));
    EXPECT_FALSE(p->title().has_value());
    EXPECT_TRUE(p->titleValue().isDictionary());
}

TEST_F(OvPropertyMappedObjectTest, JsonRoundTripThroughToJSONString) {
    const char* text = R"({"id":"PROG2","title":"Dagsnytt","images":[{"url":"u","width":300}],"mainImage":{"url":"m"}})";
    auto first = OvPropertyMappedObject::createFromJSONString(TestProgramDO::recordClass(), text).objectAs<TestProgramDO>();
    ASSERT_NE(first, nullptr);
    std::string out = first->toJSONString();
    auto second = OvPropertyMappedObject::createFromJSONString(TestProgramDO::recordClass(), out).objectAs<TestProgramDO>();
    ASSERT_NE(second, nullptr);
    // The dictionaries are compared and not the JSON texts, so the check does not hang on the
    // order in which keys are written.
    EXPECT_EQ(second->toDictionary(), first->toDictionary());
    EXPECT_EQ(second->programId(), "PROG2");
    EXPECT_EQ(OvPropertyMappedObject::recordsOf<TestImageDO>(second->images()).at(0)->url(), "u");

    // A top-level array gives an array of records. The empty object counts as a record too, hence
    // two.
    auto list = OvPropertyMappedObject::createFromJSONString(TestProgramDO::recordClass(), "[{\"title\":\"a\"},{}]");
    EXPECT_EQ(OvPropertyMappedObject::recordsOf<TestProgramDO>(list).size(), 2u);
}

// A date is kept in the record like other values, but JSON has no form for it. The outcome is then
// an empty string for the whole record, not a text with the title left out. A record made from an
// empty dictionary still writes its empty images array, so it never looks like that failure.
TEST_F(OvPropertyMappedObjectTest, ToJSONStringIsEmptyForValuesJsonCannotHold) {
    auto p = TestProgramDO::createFromDictionary(base::Value(base::Dictionary{{"title", base::Value(base::Date(3))}}));
    EXPECT_EQ(p->toJSONString(), "");
    auto empty = TestProgramDO::createFromDictionary(base::Value::dictionary());
    EXPECT_EQ(empty->toJSONString(), "{\"images\":[]}");
}

TEST_F(OvPropertyMappedObjectTest, CreationRulesApplyToNestedAndCopiedRecordsAndRewriteTheInput) {
    base::Value input = base::Value::dictionary();
    // The creation rule adds the title before mapping, so the record made from an empty dictionary
    // has one, and the caller's dictionary has it as well.
    auto n = NormalisingDO::createFromDictionary(input);
    EXPECT_EQ(n->title(), "normalised");
    EXPECT_EQ(input["title"], base::Value("normalised"));  // the caller's dictionary was rewritten
    auto copy = std::static_pointer_cast<NormalisingDO>(n->deepCopy());
    EXPECT_EQ(copy->title(), "normalised");
    EXPECT_NE(copy.get(), n.get());
}

// An unfilled record (made from something that is not a dictionary) writes
// an empty dictionary, while a record made from an empty dictionary writes
// its arrays: a copy stays unfilled where the original is, at any depth.
TEST_F(OvPropertyMappedObjectTest, ACopyWritesWhatTheOriginalWrites) {
    // The class is held by reference, which is sound because each RecordClass is a static inside
    // its recordClass() function and outlives the loop.
    struct Case {
        const char* what;
        const RecordClass& cls;
        const char* text;
    };
    // The rows place the wrong kind of value at different depths: the whole input, a nested
    // record, single elements of an array, and an element below a nested record that is itself
    // filled. The remaining rows cover null lists and index points that arrive as a text or a
    // number.
    for (const Case c : {Case{"an unfilled record", IllustrationDO::recordClass(), R"("a text")"},
                         Case{"an empty one", IllustrationDO::recordClass(), R"({})"},
                         Case{"an unfilled nested record", ProgramDO::recordClass(), R"({"id":"P1","image":"x"})"},
                         Case{"an unfilled element", ProgramDO::recordClass(),
                              R"({"id":"P2","indexPoints":[{"startPoint":"PT0M00S"},7,null]})"},
                         Case{"unfilled below a filled nested record", ProgramDO::recordClass(),
                              R"({"id":"P3","image":{"imageInfo":[1]}})"},
                         Case{"lists that are null", ProgramDO::recordClass(),
                              R"({"id":"P4","categories":null,"otherTitles":null})"},
                         Case{"index points of another kind", ProgramDO::recordClass(),
                              R"({"id":"P5","title":"T","indexPoints":"PT2M"})"},
                         Case{"short index points of another kind", MediaElementDO::recordClass(),
                              R"({"id":"M1","title":"T","shortIndexPoints":5})"}}) {
        for (bool parsed : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (parsed ? ", parsed" : ", built"));
            // The deep copy stands for an answer built by hand. Both forms go through the same
            // checks because a record keeps its fields differently for each.
            const base::Value input = parsed ? json(c.text) : json(c.text).deepCopy();
            auto original = c.cls.create(input);
            ASSERT_NE(original, nullptr);
            auto copy = original->deepCopy();
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy.get(), original.get());
            EXPECT_EQ(copy->className(), original->className());
            // Compared apart from the JSON, as the text alone does not say whether a record was
            // filled. Copying the copy, two lines on, shows that the state is not lost in a second
            // step either.
            EXPECT_EQ(copy->isFilled(), original->isFilled());
            EXPECT_EQ(copy->toJSONString(), original->toJSONString());
            EXPECT_EQ(copy->deepCopy()->toJSONString(), original->toJSONString());
        }
    }
    // The copy's unfilled records are its own.
    auto program = ProgramDO::createFromDictionary(json(R"({"image":"x"})"));
    auto copied = std::static_pointer_cast<ProgramDO>(program->deepCopy());
    ASSERT_NE(copied->image(), nullptr);
    EXPECT_FALSE(copied->image()->isFilled());
    EXPECT_NE(copied->image().get(), program->image().get());
}

// The outcome depends on the argument. A settings file, a dictionary or a string raises; an absent
// string or dictionary quietly gives null; a value that is not a dictionary gives an object and a
// console line. That line names no class, unlike the one written when a TestProgramDO is created.
TEST_F(OvPropertyMappedObjectTest, MutableVariantRefusesItsInitialisers) {
    EXPECT_THROW(OvMutablePropertyMappedObject::initWithSettingsFile("x", true), OvException);
    EXPECT_THROW(OvMutablePropertyMappedObject::initWithDictionary(base::Value::dictionary(), true), OvException);
    EXPECT_THROW(OvMutablePropertyMappedObject::initWithString(std::string("{}"), true), OvException);
    EXPECT_EQ(OvMutablePropertyMappedObject::initWithString(std::nullopt, true), nullptr);
    EXPECT_EQ(OvMutablePropertyMappedObject::initWithDictionary(base::Value(), true), nullptr);
    EXPECT_NE(OvMutablePropertyMappedObject::initWithDictionary(base::Value(3), true), nullptr);
    EXPECT_NE(OvMutablePropertyMappedObject::initWithDictionary(base::Value("text"), true), nullptr);
    EXPECT_EQ(base::SystemConsole::tail().back(),
              "Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary \n text");

    // TestProgramDO declares no sourceFile, yet the mutable copy returns the value, so the copy
    // has to carry over more than the mapped properties. Copying does not count as a change: the
    // new object starts out not dirty.
    auto p = TestProgramDO::createFromDictionary(json(R"({"sourceFile":"f","title":"t"})"));
    auto m = p->mutableCopy();
    EXPECT_EQ(m->className(), "OvMutablePropertyMappedObject");
    EXPECT_EQ(m->sourceFile(), "f");
    EXPECT_FALSE(m->isDirty());
}

// The same title is read once from a property list and once from JSON. The two calls report an
// unreadable path differently: the plist one returns a null pointer, the JSON one an absent value,
// since its result is a value that has to be unwrapped with objectAs.
TEST_F(OvPropertyMappedObjectTest, CreatesFromFiles) {
    std::string plist = base::FileSystem::join(home(), "r.plist");
    std::string jsonFile = base::FileSystem::join(home(), "r.json");
    base::FileSystem::writeFileAtomically(plist, "<plist><dict><key>title</key><string>p</string></dict></plist>");
    base::FileSystem::writeFileAtomically(jsonFile, R"({"title":"j"})");
    auto a = std::static_pointer_cast<TestProgramDO>(
        OvPropertyMappedObject::createFromPlistFormatedFile(TestProgramDO::recordClass(), plist));
    EXPECT_EQ(a->title(), "p");
    auto b = OvPropertyMappedObject::createFromJSONFormatedFile(TestProgramDO::recordClass(), jsonFile);
    EXPECT_EQ(b.objectAs<TestProgramDO>()->title(), "j");
    EXPECT_EQ(OvPropertyMappedObject::createFromPlistFormatedFile(TestProgramDO::recordClass(), "/nonexistent"), nullptr);
    EXPECT_TRUE(OvPropertyMappedObject::createFromJSONFormatedFile(TestProgramDO::recordClass(), "/nonexistent").isAbsent());
}

// A record made from a parsed answer reads its plain fields from the answer;
// one made from the same dictionary built by hand holds copies. Both read
// and write back alike, and a field written later wins over the answer's.
TEST_F(OvPropertyMappedObjectTest, ParsedAndBuiltAnswersMakeTheSameRecord) {
    const char* text = R"({"id":"P9","title":null,"description":"D","images":[{"url":"a"}],
                           "mainImage":{"url":"m"},"hitType":"series","extra":[1,2]})";
    auto parsed = TestHitDO::createFromDictionary(json(text));
    // Deep-copying the parsed value gives the hand-built form, so the two records differ only in
    // how their fields are held.
    auto built = TestHitDO::createFromDictionary(json(text).deepCopy());
    for (auto* record : {parsed.get(), built.get()}) {
        SCOPED_TRACE(record == parsed.get() ? "parsed" : "built");
        EXPECT_EQ(record->programId(), "P9");
        EXPECT_TRUE(record->titleValue().isAbsent());  // the null marker leaves the field empty
        EXPECT_EQ(record->hitType(), "series");
        EXPECT_EQ(record->valueForProperty("extra"), base::Value(base::Array{1, 2}));
        EXPECT_EQ(record->mainImage()->url(), "m");
        EXPECT_EQ(OvPropertyMappedObject::recordsOf<TestImageDO>(record->images()).at(0)->url(), "a");
    }
    EXPECT_EQ(parsed->toDictionary(), built->toDictionary());
    // Equal base dictionaries mean that the null markers are the same as well, for instance the
    // one under "title", which the text sets to null itself.
    EXPECT_EQ(parsed->baseDictionary(), built->baseDictionary());

    // A later write to the answer leaves the record as it was made.
    auto answer = json(text);
    auto made = TestHitDO::createFromDictionary(answer);
    answer.set("hitType", "episode");
    answer.remove("id");
    EXPECT_EQ(made->hitType(), "series");
    EXPECT_EQ(made->programId(), "P9");

    // These writes replace one field that was null in the answer and one that held an image. The
    // getters and toDictionary() must both show the written values and not fall back to the
    // answer.
    parsed->setEnvironmentPropertyWithName("title", base::Value("Written"), "NSString");
    parsed->setEnvironmentPropertyWithName("images", base::Value(base::Array{}), "NSArray");
    EXPECT_EQ(parsed->title(), "Written");
    EXPECT_EQ(parsed->images().size(), 0u);
    EXPECT_EQ(parsed->toDictionary()["title"], base::Value("Written"));
}

TEST_F(OvPropertyMappedObjectTest, RecordsMadeTogetherOutliveTheAnswerAndEachOther) {
    // Enough records for several of the chunks they are made in. The image
    // records are made where the class's allocation puts them; the others
    // are allocated on their own and keep their fields where the mapping
    // put them.
    std::string text = "[";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        // For i = 7 this adds ,{"id":"P7","images":[{"url":"u7"}],"mainImage":{"url":"m7"}} and
        // the comma is left out only before the first record. The number in each text later tells
        // which record a value belongs to.
        text += (i ? "," : "") + std::string(R"({"id":"P)") + n + R"(","images":[{"url":"u)" + n +
                R"("}],"mainImage":{"url":"m)" + n + R"("}})";
    }
    text += "]";
    std::shared_ptr<TestImageDO> image;
    std::shared_ptr<TestHitDO> last;
    {
        // The block ends the life of the list and of the parsed answer's temporary. Only one
        // nested image and the last record are kept, and they must go on working without the other
        // records.
        auto records = OvPropertyMappedObject::recordsOf<TestHitDO>(
            OvPropertyMappedObject::createObjectsFromArray(TestHitDO::recordClass(), json(text.c_str())));
        ASSERT_EQ(records.size(), 300u);
        image = records[7]->mainImage();
        last = records.back();
    }
    EXPECT_EQ(image->url(), "m7");
    EXPECT_EQ(last->programId(), "P299");
    EXPECT_EQ(OvPropertyMappedObject::recordsOf<TestImageDO>(last->images()).at(0)->url(), "u299");
    // Written after the mapping, away from it.
    last->setEnvironmentPropertyWithName("mainImage", json(R"({"url":"w"})"), "TestImageDO");
    EXPECT_EQ(last->mainImage()->url(), "w");
    // With the last record gone too, the image is the only object still held, and both its getter
    // and its written form must still find their data.
    last.reset();
    EXPECT_EQ(image->url(), "m7");
    EXPECT_EQ(image->toDictionary()["url"], base::Value("m7"));
}

TEST_F(OvPropertyMappedObjectTest, AnArrayOfPlainValuesReadsAlikeFromParsedAndBuiltAnswers) {
    // The parsed answer's array is read when asked; a built one is mapped.
    struct Case {
        // The last two fields are the expected result: whether the value is absent and how many
        // elements it has. Only the explicit null is absent; a missing key, a text and a
        // dictionary all read as an empty array. The list keeps its three elements though they are
        // of different kinds.
        const char* what;
        const char* text;
        bool absent;
        std::size_t size;
    };
    for (const Case c : {Case{"missing", R"({})", false, 0}, Case{"null", R"({"mentionedList":null})", true, 0},
                         Case{"a text", R"({"mentionedList":"x"})", false, 0},
                         Case{"a dictionary", R"({"mentionedList":{"a":1}})", false, 0},
                         Case{"a list", R"({"mentionedList":[1,"a",{"b":2}]})", false, 3}}) {
        SCOPED_TRACE(c.what);
        auto parsed = IndexPointDO::createFromDictionary(json(c.text));
        auto built = IndexPointDO::createFromDictionary(json(c.text).deepCopy());
        EXPECT_EQ(parsed->mentionedList().isAbsent(), c.absent);
        // Absent and array are the only two outcomes allowed, so a text or a dictionary from the
        // answer must never be handed out as it is.
        EXPECT_EQ(parsed->mentionedList().isArray(), !c.absent);
        EXPECT_EQ(parsed->mentionedList().size(), c.size);
        EXPECT_EQ(parsed->mentionedList(), built->mentionedList());
        EXPECT_EQ(parsed->toDictionary(), built->toDictionary());
    }
}

// The nested records of a record made from a parsed answer are made when
// first needed, once, from the answer as it was read.
TEST_F(OvPropertyMappedObjectTest, NestedRecordsOfAParsedAnswerAreMadeOnceWhenFirstNeeded) {
    const char* text = R"([{"id":"P1","mainImage":{"url":"m"},"images":[{"url":"a"},{"url":"b"}]},)"
                       R"( {"id":"P2","mainImage":{"url":"n"}}])";
    auto records = OvPropertyMappedObject::recordsOf<TestProgramDO>(
        OvPropertyMappedObject::createObjectsFromArray(TestProgramDO::recordClass(), json(text)));
    ASSERT_EQ(records.size(), 2u);

    // Read from several threads at once, each gets the same record.
    std::vector<std::shared_ptr<TestImageDO>> seen(8);
    {
        std::vector<std::thread> readers;
        for (std::size_t i = 0; i < seen.size(); ++i)
            readers.emplace_back([&, i] { seen[i] = records[0]->mainImage(); });
        // Joining comes before the slots are read; without it the checks below would race with the
        // writers.
        for (auto& reader : readers) reader.join();
    }
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0]->url(), "m");
    // Comparing shared pointers compares addresses, so this asks for one and the same record and
    // not merely for equal contents. A later read on this thread must give that record as well.
    for (const auto& image : seen) EXPECT_EQ(image, seen[0]);
    EXPECT_EQ(records[0]->mainImage(), seen[0]);
    EXPECT_EQ(OvPropertyMappedObject::recordsOf<TestImageDO>(records[0]->images()).at(1)->url(), "b");

    // A write before the first read stands, and the other nested fields come
    // from the answer.
    records[1]->setEnvironmentPropertyWithName("mainImage", json(R"({"url":"w"})"), "TestImageDO");
    EXPECT_EQ(records[1]->mainImage()->url(), "w");
    EXPECT_EQ(records[1]->images().size(), 0u);
    EXPECT_EQ(records[1]->toDictionary()["mainImage"]["url"], base::Value("w"));

    // The base dictionary shows what making the nested records rewrote in
    // the answer, as if they had been made with their holder.
    auto holder = NormalisedHolderDO::createFromDictionary(json(R"({"inner":{}})"));
    // The base dictionary is read before inner() on purpose of order: the title exists only once
    // the nested record's creation rule has run, so reading the base dictionary must itself bring
    // that about. Swapping the two lines would hide a failure to do so.
    EXPECT_EQ(holder->baseDictionary()["inner"]["title"], base::Value("normalised"));
    EXPECT_EQ(holder->inner()->title(), "normalised");
}

}  // namespace
}  // namespace radio
