/*
 * Carries the data of one search row from the code that fills it to the code that displays it. The
 * setters take their argument by value and move it into the member, and the field getters return
 * references that are valid only while the row lives. No field is derived from another, so
 * changing the text leaves the raw text and the parts as they were.
 */
#pragma once

#include "base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace radio {

// A forward declaration is enough for a shared_ptr member; code that looks inside the index point
// must include its full definition.
class IndexPointDO;

// A matched index point row of the search screen: where to start playing
// the programme, and the highlighted title.
class SearchHitIndexPointObject : public base::Object {
public:
    std::string className() const override { return "SearchHitIndexPointObject"; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& rawText() const { return rawText_; }
    void setRawText(std::string text) { rawText_ = std::move(text); }
    const std::string& programId() const { return programId_; }
    void setProgramId(std::string programId) { programId_ = std::move(programId); }
    // An ISO 8601 duration.
    const std::string& startPoint() const { return startPoint_; }
    // Stored without a format check; "PT1M30S", for example, means 90 seconds.
    void setStartPoint(std::string startPoint) { startPoint_ = std::move(startPoint); }
    const std::vector<std::string>& textParts() const { return textParts_; }
    void setTextParts(std::vector<std::string> parts) { textParts_ = std::move(parts); }
    const std::shared_ptr<IndexPointDO>& indexPoint() const { return indexPoint_; }
    void setIndexPoint(std::shared_ptr<IndexPointDO> indexPoint) { indexPoint_ = std::move(indexPoint); }

private:
    std::string text_;
    std::string rawText_;
    std::string programId_;
    std::string startPoint_;
    std::vector<std::string> textParts_;
    // Null until setIndexPoint supplies one, so test it before use.
    std::shared_ptr<IndexPointDO> indexPoint_;
};

}  // namespace radio
