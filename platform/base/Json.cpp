// JSON reading through nlohmann's event parser, straight into Values, with a
// bound on nesting so that hostile input cannot exhaust the stack.
#include "base/Error.h"
#include "base/Value.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace base {

namespace {

constexpr std::size_t kMaxDepth = 512;

class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value result;
    std::string message;

    bool null() override { return add(Value::null()); }
    bool boolean(bool v) override { return add(Value(v)); }
    bool number_integer(number_integer_t v) override { return add(Value(static_cast<long long>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<long long>::max()))
            return add(Value(static_cast<double>(v)));
        return add(Value(static_cast<long long>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(Value(static_cast<double>(v))); }
    bool string(string_t& v) override { return add(Value(std::move(v))); }
    bool binary(binary_t&) override {
        message = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override { return open(Value::dictionary()); }
    bool key(string_t& k) override {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        (void)position;
        return false;
    }

private:
    std::vector<Value> stack_;
    std::vector<std::string> keys_;
    std::string pendingKey_;

    bool add(Value v) {
        if (stack_.empty()) {
            result = std::move(v);
            return true;
        }
        Value& top = stack_.back();
        if (top.isArray())
            top.append(std::move(v));
        else
            top.set(pendingKey_, std::move(v));
        return true;
    }
    bool open(Value container) {
        if (stack_.size() >= kMaxDepth) {
            message = "JSON text nested too deeply";
            return false;
        }
        if (!stack_.empty()) keys_.push_back(pendingKey_);
        stack_.push_back(std::move(container));
        return true;
    }
    bool close() {
        Value done = std::move(stack_.back());
        stack_.pop_back();
        if (!stack_.empty()) {
            pendingKey_ = std::move(keys_.back());
            keys_.pop_back();
        }
        return add(std::move(done));
    }
};

}  // namespace

Value::ParseResult Value::parseJSON(std::string_view text) {
    ValueBuilder builder;
    // A raw NUL byte is never valid JSON (inside a text it must be escaped);
    // the event parser would take it for the end of the input.
    if (text.find('\0') != std::string_view::npos)
        return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "JSON text could not be read: it holds a NUL byte")};
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
    } catch (const std::exception& ex) {
        builder.message = ex.what();
        ok = false;
    }
    if (!ok) {
        if (builder.message.empty()) builder.message = "The data couldn't be read because it isn't in the correct format.";
        return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "JSON text could not be read: " + builder.message)};
    }
    return {std::move(builder.result), nullptr};
}

}  // namespace base
