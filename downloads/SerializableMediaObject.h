#pragma once

#include "base/Date.h"
#include "base/Decoded.h"
#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace radio {

class OfflineMediaObject;

// The record of one downloaded item, kept as "<id>.json" in the download
// folder: the only description of a download there is. Written as one JSON
// object whose members are named as below; the date as seconds since 1970,
// a member that holds nothing as null. A member missing at reading keeps
// its default; one of the wrong kind makes the record unreadable.
class SerializableMediaObject {
public:
    // Every member at its default.
    SerializableMediaObject();

    // A record from the bytes of a record file, or why they are none.
    static base::Decoded<SerializableMediaObject> fromJSONData(std::string_view bytes);
    static base::Decoded<SerializableMediaObject> fromDictionary(const base::Value& dictionary);
    // The bytes of the record file; none when a dictionary holds what JSON
    // cannot carry (a date, data), which no record made from an answer does.
    std::optional<std::string> toJSONData() const;

    // The stem of the item's file names; "" by default.
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    // When the download was started; none by default.
    const std::optional<base::Date>& downloadTimestamp() const { return downloadTimestamp_; }
    void setDownloadTimestamp(std::optional<base::Date> date) { downloadTimestamp_ = date; }
    // The audio and cover paths below the documents folder ("download/<id>.mp3").
    const std::string& relativeMediaPath() const { return relativeMediaPath_; }
    void setRelativeMediaPath(std::string path) { relativeMediaPath_ = std::move(path); }
    const std::string& relativeImagePath() const { return relativeImagePath_; }
    void setRelativeImagePath(std::string path) { relativeImagePath_ = std::move(path); }
    // The absolute paths, made afresh from the documents folder whenever a
    // record is read (the folder may lie elsewhere at the next launch).
    const std::string& fullMediaPath() const { return fullMediaPath_; }
    void setFullMediaPath(std::string path) { fullMediaPath_ = std::move(path); }
    const std::string& fullImagePath() const { return fullImagePath_; }
    void setFullImagePath(std::string path) { fullImagePath_ = std::move(path); }
    // The item's media element and series, each as its dictionary; an empty
    // dictionary by default, none when there is nothing to keep.
    const std::optional<base::Value>& mediaElement() const { return mediaElement_; }
    void setMediaElement(std::optional<base::Value> dictionary) { mediaElement_ = std::move(dictionary); }
    const std::optional<base::Value>& series() const { return series_; }
    void setSeries(std::optional<base::Value> dictionary) { series_ = std::move(dictionary); }
    // The podcast's object as the web service sent it; empty for a programme.
    const base::Value& podcast() const { return podcast_; }
    void setPodcast(base::Value dictionary) { podcast_ = std::move(dictionary); }

    // The downloaded item the record describes; never none.
    std::shared_ptr<OfflineMediaObject> convertToOfflineMediaObject() const;

private:
    std::string id_;
    std::optional<base::Date> downloadTimestamp_;
    std::string relativeMediaPath_;
    std::string relativeImagePath_;
    std::string fullMediaPath_;
    std::string fullImagePath_;
    std::optional<base::Value> mediaElement_;
    std::optional<base::Value> series_;
    base::Value podcast_;
};

}  // namespace radio
