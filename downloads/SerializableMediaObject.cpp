/*
 * Carries a download record between its JSON text and the item the rest of the store works with.
 * Reading checks the kind of each known member and yields either a whole record or one error;
 * writing puts out the same nine keys. The media element, series and podcast stay raw JSON values
 * in the record and become typed objects only on conversion. The key names in reader and writer
 * must stay alike, or a record written here would lose fields when read back.
 */
#include "downloads/SerializableMediaObject.h"

#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/SeriesDO.h"
#include "downloads/OfflineMediaObject.h"

#include "base/JsonDecoder.h"

namespace radio {

namespace {

constexpr const char* kErrorDomain = "SerializableMediaObject";

base::ErrorPtr unreadable(const std::string& why) {
    return base::Error::make(kErrorDomain, 1, "The download record cannot be read: " + why);
}

base::Value orNull(const std::optional<base::Value>& value) { return value ? *value : base::Value::null(); }

}  // namespace

// The three start as empty dictionaries, so a key missing from the JSON leaves an empty object and
// not a null.
SerializableMediaObject::SerializableMediaObject()
    : mediaElement_(base::Value::dictionary()), series_(base::Value::dictionary()), podcast_(base::Value::dictionary()) {}

base::Decoded<SerializableMediaObject> SerializableMediaObject::fromJSONData(std::string_view bytes) {
    auto parsed = base::Value::parseJSON(bytes);
    if (!parsed.ok()) return parsed.error;
    return fromDictionary(parsed.value);
}

base::Decoded<SerializableMediaObject> SerializableMediaObject::fromDictionary(const base::Value& dictionary) {
    if (!dictionary.isDictionary()) return unreadable("it is not a JSON object");
    SerializableMediaObject record;
    std::string wrong;
    // An absent member leaves the field at its default. Only the first misfit is remembered: with
    // both "id" and "series" of the wrong kind, the error names "id".
    auto text = [&](const char* key, std::string& field) {
        const base::Value v = dictionary[key];
        if (v.isAbsent()) return;
        if (auto s = v.string()) field = *s;
        else if (wrong.empty()) wrong = key;
    };
    // Here null is accepted and clears the field, which toJSONData writes as null again and the
    // conversion leaves unset.
    auto object = [&](const char* key, std::optional<base::Value>& field) {
        const base::Value v = dictionary[key];
        if (v.isAbsent()) return;
        if (v.isNull()) field.reset();
        else if (v.isDictionary()) field = v;
        else if (wrong.empty()) wrong = key;
    };
    text("id", record.id_);
    const base::Value date = dictionary["downloadTimestamp"];
    // A boolean is turned away before it is asked for a number, so true cannot pass as a timestamp
    // of one second.
    if (auto seconds = date.isBool() ? std::nullopt : date.number()) record.downloadTimestamp_ = base::Date(*seconds);
    else if (!date.isAbsent() && !date.isNull() && wrong.empty()) wrong = "downloadTimestamp";
    text("relativeMediaPath", record.relativeMediaPath_);
    text("relativeImagePath", record.relativeImagePath_);
    text("fullMediaPath", record.fullMediaPath_);
    text("fullImagePath", record.fullImagePath_);
    object("mediaElement", record.mediaElement_);
    object("series", record.series_);
    // The podcast field is not optional, so it is read through a copy that is; a null then ends up
    // as an empty dictionary, the same as an absent key.
    std::optional<base::Value> podcast = record.podcast_;
    object("podcast", podcast);
    record.podcast_ = podcast ? *podcast : base::Value::dictionary();
    if (!wrong.empty()) return unreadable("its member \"" + wrong + "\" is of the wrong kind");
    return record;
}

std::optional<std::string> SerializableMediaObject::toJSONData() const {
    base::Value out = base::Value::dictionary();
    out.set("id", id_);
    out.set("downloadTimestamp",
            downloadTimestamp_ ? base::Value(downloadTimestamp_->timeIntervalSince1970()) : base::Value::null());
    out.set("relativeMediaPath", relativeMediaPath_);
    out.set("relativeImagePath", relativeImagePath_);
    out.set("fullMediaPath", fullMediaPath_);
    out.set("fullImagePath", fullImagePath_);
    out.set("mediaElement", orNull(mediaElement_));
    out.set("series", orNull(series_));
    out.set("podcast", podcast_.isDictionary() ? podcast_ : base::Value::dictionary());
    return out.toJSON();
}

std::shared_ptr<OfflineMediaObject> SerializableMediaObject::convertToOfflineMediaObject() const {
    auto item = std::make_shared<OfflineMediaObject>();
    item->setId(id_);
    item->setFullMediaPath(fullMediaPath_);
    item->setFullImagePath(fullImagePath_);
    // An empty dictionary stands for "no podcast" and is not decoded. A podcast that fails to
    // decode is dropped as well, and the item is still returned without it.
    if (podcast_.isDictionary() && podcast_.size() > 0) {
        auto decoded = base::JsonDecoder::decode<PodcastDO>(podcast_);
        if (decoded.ok()) item->setPodcast(decoded.value());
    }
    // Unlike the podcast, an empty dictionary still produces an object here, one without fields;
    // only a null in the record leaves the item without a media element. The series below follows
    // the same rule.
    if (mediaElement_ && mediaElement_->isDictionary()) {
        auto element = std::make_shared<MediaElementDO>();
        element->initWithDictionary(*mediaElement_);
        item->setMediaElement(std::move(element));
    }
    if (series_ && series_->isDictionary()) {
        auto series = std::make_shared<SeriesDO>();
        series->initWithDictionary(*series_);
        item->setSeries(std::move(series));
    }
    item->setDownloadTimestamp(downloadTimestamp_);
    return item;
}

}  // namespace radio
