#pragma once

#include <optional>
#include <string>

namespace net {

// An absolute URL (RFC 3986), parsed and normalised.
class URL {
public:
    // None when the text is not an absolute URL.
    static std::optional<URL> parse(const std::string& text);
    // A file URL for an absolute path, escaped where needed.
    static std::optional<URL> fileURLWithPath(const std::string& path);

    // A reference (absolute, or relative as playlists write them) resolved
    // against this URL; none when it cannot be.
    std::optional<URL> resolving(const std::string& reference) const;

    const std::string& absoluteString() const { return text_; }
    std::string scheme() const;  // lower case
    std::string host() const;
    std::string path() const;  // still escaped
    std::string query() const;  // without the "?"; empty when none
    bool isFileURL() const { return scheme() == "file"; }
    // The local path of a file URL, unescaped; empty for other URLs.
    std::string filePath() const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    enum Part { kScheme, kHost, kPath, kQuery };
    explicit URL(std::string text) : text_(std::move(text)) {}
    std::string part(Part which, bool decode) const;
    std::string text_;
};

}  // namespace net
