/*
 * Turns the JSON text of an interface file into a tree of views, then joins them to each other and
 * to an owner. The work has two passes: decoding builds the views and collects their ids, and
 * connecting follows once the ids are known, so a connection may name an object that comes later
 * in the file. The views are woken last, when their connections are in place. The first problem
 * ends the load: the helpers store it and return null or false up to run, which hands back the
 * error without any objects.
 */
#include "ui/InterfaceFile.h"

#include "base/Bundle.h"
#include "ui/Control.h"
#include "ui/InterfaceValues.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace ui {

namespace {

// The keys each part of a file may have; any other is a mistake.
const std::set<std::string> kFileKeys = {"objects", "owner"};
const std::set<std::string> kObjectKeys = {"class", "id", "frame", "autoresizing", "properties", "subviews", "outlets", "actions"};
const std::set<std::string> kOwnerKeys = {"outlets"};
const std::set<std::string> kActionKeys = {"event", "target", "action"};

// Gives back the first key that is not in the known set, or nothing when all are known. Callers
// put that key in their error text.
std::optional<std::string> unknownKey(const base::Value& v, const std::set<std::string>& known) {
    for (const auto& key : v.keys())
        if (!known.count(key)) return key;
    return std::nullopt;
}

base::ErrorPtr fileError(int code, const std::string& file, const std::string& text) {
    return base::Error::make(InterfaceFile::kErrorDomain, code,
                             "Interface file \"" + file + "\": " + text);
}

// Gives the mask bit for one name; decode joins the bits of a list.
std::optional<unsigned> autoresizingNamed(const std::string& s) {
    if (s == "flexibleLeftMargin") return Autoresizing::FlexibleLeftMargin;
    if (s == "flexibleWidth") return Autoresizing::FlexibleWidth;
    if (s == "flexibleRightMargin") return Autoresizing::FlexibleRightMargin;
    if (s == "flexibleTopMargin") return Autoresizing::FlexibleTopMargin;
    if (s == "flexibleHeight") return Autoresizing::FlexibleHeight;
    if (s == "flexibleBottomMargin") return Autoresizing::FlexibleBottomMargin;
    return std::nullopt;
}

std::optional<unsigned> eventNamed(const std::string& s) {
    static const std::map<std::string, unsigned> events = {
        {"touchDown", ControlEvent::TouchDown},
        {"touchUpInside", ControlEvent::TouchUpInside},
        {"touchUpOutside", ControlEvent::TouchUpOutside},
        {"touchCancel", ControlEvent::TouchCancel},
        {"valueChanged", ControlEvent::ValueChanged},
        {"primaryActionTriggered", ControlEvent::PrimaryActionTriggered},
        {"editingDidBegin", ControlEvent::EditingDidBegin},
        {"editingChanged", ControlEvent::EditingChanged},
        {"editingDidEnd", ControlEvent::EditingDidEnd},
        {"editingDidEndOnExit", ControlEvent::EditingDidEndOnExit},
    };
    auto it = events.find(s);
    if (it == events.end()) return std::nullopt;
    return it->second;
}

// A frame far beyond any screen is clamped to a million points each way: a
// view there is as good as away, and its numbers stay within what layout,
// text measurement and the console's integers can hold.
constexpr double kLargestCoordinate = 1e6;

// Each of the four numbers is limited by itself: an x of 5000000 becomes 1000000, while a width of
// 300 stays as it is.
gfx::Rect clampedFrame(const gfx::Rect& f) {
    auto clamp = [](double v) { return std::clamp(v, -kLargestCoordinate, kLargestCoordinate); };
    return gfx::Rect(clamp(f.x()), clamp(f.y()), clamp(f.width()), clamp(f.height()));
}

// Holds the state of one load. Its tables fill up during run and are not cleared, so each text
// needs a Loader of its own, as loadText makes.
class Loader {
public:
    Loader(std::string name, base::Object* owner) : name_(std::move(name)), owner_(owner) {}

    InterfaceFile::Result run(std::string_view json) {
        InterfaceFile::Result result;
        auto parsed = base::Value::parseJSON(json);
        if (!parsed.ok()) {
            result.error = fileError(InterfaceFile::Malformed, name_, "not JSON: " + parsed.error->localizedDescription());
            return result;
        }
        const base::Value& file = parsed.value;
        if (!file.isDictionary() || !file["objects"].isArray()) {
            result.error = fileError(InterfaceFile::Malformed, name_, "no \"objects\" array");
            return result;
        }
        if (auto key = unknownKey(file, kFileKeys)) {
            result.error = fileError(InterfaceFile::UnknownKey, name_, "unknown key \"" + *key + "\"");
            return result;
        }
        if (file.contains("owner")) {
            // An owner that is not a dictionary is reported through the same path, with "owner"
            // itself as the offending key.
            auto key = file["owner"].isDictionary() ? unknownKey(file["owner"], kOwnerKeys) : std::optional<std::string>("owner");
            if (key) {
                result.error = fileError(InterfaceFile::UnknownKey, name_, "unknown key \"" + *key + "\" of the owner");
                return result;
            }
        }
        // The owner comes in as a plain base::Object, and its connection table is reached only
        // through Connectable. An owner without that interface fails the load even if the file
        // connects nothing to it.
        Connectable* ownerTable = owner_ ? dynamic_cast<Connectable*>(owner_) : nullptr;
        if (owner_ && !ownerTable) {
            result.error = fileError(InterfaceFile::Malformed, name_, "the owner takes no connections");
            return result;
        }
        std::vector<std::shared_ptr<View>> top;
        for (std::size_t i = 0; i < file["objects"].size(); ++i) {
            auto view = decode(file["objects"][i]);
            if (!view) {
                result.error = error_;
                return result;
            }
            top.push_back(view);
        }
        // The order is the views' outlets, the owner's outlets, then the actions. The first
        // failure skips the rest, so error_ still describes that failure.
        if (!connectObjects() || !connectOwner(file["owner"], ownerTable) || !connectActions(ownerTable)) {
            result.error = error_;
            return result;
        }
        // Waits until every connection is made, so a view can use its outlets here. Subviews are
        // woken before the view that contains them, because decode lists a view after its
        // children.
        for (auto& v : decoded_) v->awakeFromNib();
        result.topLevelObjects = std::move(top);
        return result;
    }

private:
    // Stores the error and returns null, so decode can return the call directly. Functions that
    // return bool ignore the result and return false themselves.
    std::shared_ptr<View> fail(int code, const std::string& text) {
        error_ = fileError(code, name_, text);
        return nullptr;
    }

    // Builds one object and, by recursion, its subviews. The view gets its frame, autoresizing
    // mask, properties and subviews in that order, and its connections are only noted for later. A
    // null return means error_ has been set, also when the failure lies deep inside a subview.
    std::shared_ptr<View> decode(const base::Value& obj) {
        if (!obj.isDictionary()) return fail(InterfaceFile::Malformed, "an object is not a dictionary");
        auto className = obj["class"].string();
        if (!className) return fail(InterfaceFile::Malformed, "an object has no class");
        const ViewClass* cls = ViewClass::named(*className);
        if (!cls) return fail(InterfaceFile::UnknownClass, "unknown class \"" + *className + "\"");
        if (auto key = unknownKey(obj, kObjectKeys))
            return fail(InterfaceFile::UnknownKey, "unknown key \"" + *key + "\" of a " + *className);
        auto view = cls->make();
        if (obj.contains("frame")) {
            auto frame = InterfaceValues::rect(obj["frame"]);
            if (!frame) return fail(InterfaceFile::BadValue, "bad frame of a " + *className);
            view->setFrame(clampedFrame(*frame));
        }
        if (obj.contains("autoresizing")) {
            unsigned mask = 0;
            const base::Value& list = obj["autoresizing"];
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto bit = list[i].string() ? autoresizingNamed(*list[i].string()) : std::nullopt;
                if (!bit) return fail(InterfaceFile::BadValue, "bad autoresizing of a " + *className);
                // The names add up to one mask: "flexibleWidth" and "flexibleHeight" together set
                // both bits. One unknown name or an entry that is not a string fails the whole
                // object.
                mask |= *bit;
            }
            view->setAutoresizingMask(mask);
        }
        const base::Value& props = obj["properties"];
        for (const auto& key : props.keys()) {
            const auto* setter = cls->findProperty(key);
            if (!setter) return fail(InterfaceFile::UnknownProperty, "unknown property \"" + key + "\" of " + *className);
            // A setter returns null when it took the value. Otherwise its description is wrapped
            // in an error that carries the file name.
            if (auto e = (*setter)(*view, props[key])) {
                error_ = fileError(InterfaceFile::BadValue, name_, e->description());
                return nullptr;
            }
        }
        const base::Value& subs = obj["subviews"];
        for (std::size_t i = 0; i < subs.size(); ++i) {
            auto child = decode(subs[i]);
            if (!child) return nullptr;
            // Children go into the container the view names for them, which need not be taken to
            // be the view itself.
            view->subviewContainer().addSubview(child);
        }
        if (auto id = obj["id"].string()) {
            // Ids are shared by the whole file, not kept per parent. An object's id is entered
            // after those of its subviews, so a child and its parent with the same id also collide
            // here.
            if (ids_.count(*id)) return fail(InterfaceFile::Malformed, "the id \"" + *id + "\" is used twice");
            ids_[*id] = view;
        }
        // Runs with the properties and subviews in place but before any outlet is connected. Its
        // error is passed on as it is, without the file name added.
        if (auto e = view->initWithCoder()) {
            error_ = e;
            return nullptr;
        }
        // The ids of later objects are not known yet, so connections wait. The first object of a
        // file can thus have an outlet that names the third.
        if (obj.contains("outlets")) outlets_.push_back({view, obj["outlets"]});
        if (obj.contains("actions")) actions_.push_back({view, obj["actions"]});
        decoded_.push_back(view);
        return view;
    }

    // Finds the view for an id used in a connection. The text in what opens the error message, so
    // it should say which outlet or action made the reference.
    std::shared_ptr<View> object(const base::Value& ref, const std::string& what) {
        auto id = ref.string();
        if (!id) {
            fail(InterfaceFile::Malformed, what + " names no object");
            return nullptr;
        }
        auto it = ids_.find(*id);
        if (it == ids_.end()) {
            fail(InterfaceFile::UnknownObject, what + " names the unknown object \"" + *id + "\"");
            return nullptr;
        }
        return it->second;
    }

    // Serves both views and the owner: the caller passes the object, its table and the name to use
    // in errors. Outlets set before a failing one stay set.
    bool connect(base::Object& source, const ConnectionTable& table, const std::string& sourceName, const base::Value& outlets) {
        for (const auto& name : outlets.keys()) {
            const auto* setter = table.findOutlet(name);
            if (!setter) {
                fail(InterfaceFile::UnknownOutlet, "unknown outlet \"" + name + "\" of " + sourceName);
                return false;
            }
            auto target = object(outlets[name], "the outlet \"" + name + "\"");
            if (!target) return false;
            // The setter refuses a target that the outlet cannot hold by returning false, which
            // becomes a BadValue error with both class names.
            if (!(*setter)(source, target)) {
                fail(InterfaceFile::BadValue, "the outlet \"" + name + "\" of " + sourceName + " cannot hold a " + target->className());
                return false;
            }
        }
        return true;
    }

    bool connectObjects() {
        for (auto& [view, outlets] : outlets_)
            if (!connect(*view, view->connectionTable(), view->className(), outlets)) return false;
        return true;
    }

    bool connectOwner(const base::Value& owner, Connectable* table) {
        // Having no owner, or no owner entry in the file, counts as success. Past this line the
        // table is not null, because run has already turned away an owner without one.
        if (!owner_ || !owner.isDictionary()) return true;
        return connect(*owner_, table->connectionTable(), "the owner (" + owner_->className() + ")", owner["outlets"]);
    }

    bool connectActions(Connectable* ownerTable) {
        for (auto& [view, list] : actions_) {
            // Only a Control can send actions. The test comes before the loop, so even an empty
            // list fails on another kind of view.
            auto* control = dynamic_cast<Control*>(view.get());
            if (!control) {
                fail(InterfaceFile::Malformed, "a " + view->className() + " sends no actions");
                return false;
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                const base::Value& a = list[i];
                if (auto key = a.isDictionary() ? unknownKey(a, kActionKeys) : std::nullopt) {
                    fail(InterfaceFile::UnknownKey, "unknown key \"" + *key + "\" of an action of a " + view->className());
                    return false;
                }
                auto event = a["event"].string() ? eventNamed(*a["event"].string()) : std::nullopt;
                auto action = a["action"].string();
                if (!event || !action) {
                    fail(InterfaceFile::Malformed, "an action of a " + view->className() + " lacks its event or name");
                    return false;
                }
                base::Object* target = nullptr;
                const ConnectionTable* table = nullptr;
                // The word "owner" is tested before the ids, so an object whose id is "owner"
                // cannot be the target of an action.
                if (a["target"].string() == std::optional<std::string>("owner")) {
                    // Without an owner the action is left out rather than failing the load, though
                    // its keys, event and name have been checked by then.
                    if (!owner_) continue;
                    target = owner_;
                    table = &ownerTable->connectionTable();
                } else {
                    auto t = object(a["target"], "the action \"" + *action + "\"");
                    if (!t) return false;
                    // The local pointer ends with this block, but ids_ still holds the view, so
                    // the raw target stays valid for the lines below.
                    target = t.get();
                    table = &t->connectionTable();
                }
                const auto* maker = table->findAction(*action);
                if (!maker) {
                    fail(InterfaceFile::UnknownAction, "unknown action \"" + *action + "\" of " + target->className());
                    return false;
                }
                // The table's entry is a maker: called with the target, it gives the handler that
                // the control then runs for this event.
                control->addTarget(target, (*maker)(*target), *event);
            }
        }
        return true;
    }

    std::string name_;
    base::Object* owner_;
    base::ErrorPtr error_;
    // Filled while decoding and read while connecting, so it must be complete before the first
    // call of object.
    std::map<std::string, std::shared_ptr<View>> ids_;
    std::vector<std::pair<std::shared_ptr<View>, base::Value>> outlets_;
    std::vector<std::pair<std::shared_ptr<View>, base::Value>> actions_;
    // In the order decoding finished, children ahead of their parents.
    std::vector<std::shared_ptr<View>> decoded_;
};

}  // namespace

InterfaceFile::Result InterfaceFile::load(const std::string& name, base::Object* owner, const base::Bundle* bundle) {
    // A null bundle stands for the main one.
    const base::Bundle& b = bundle ? *bundle : *base::Bundle::main();
    auto text = b.contentsOfResource(name, "json", "interface");
    if (!text) {
        Result r;
        r.error = fileError(NotFound, name, "not found in the bundle");
        return r;
    }
    return loadText(*text, owner, name);
}

// The name serves only to label error messages here; the text itself is given by the caller.
InterfaceFile::Result InterfaceFile::loadText(std::string_view json, base::Object* owner, const std::string& name) {
    return Loader(name, owner).run(json);
}

// Looks only for the resource's path. A file that is there can still fail to load.
bool InterfaceFile::exists(const std::string& name, const base::Bundle* bundle) {
    const base::Bundle& b = bundle ? *bundle : *base::Bundle::main();
    return b.pathForResource(name, "json", "interface").has_value();
}

}  // namespace ui
