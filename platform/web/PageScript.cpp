/*
 * Runs a small subset of JavaScript against the model of a page: the source becomes tokens, the
 * tokens a syntax tree, and a tree-walking runner evaluates it, reading and changing the page as
 * it goes. A run can stop early in two ways: the script steps outside the subset, which is
 * reported as not understood, or it raises an error, which is reported as a JavaScript exception.
 * After either, evaluation does nothing more. Functions that a script hands over as listeners keep
 * the tree alive and are called later, in a fresh runner.
 */
#include "web/PageScript.h"

#include "web/MediaElement.h"
#include "web/WebPage.h"

#include "net/URL.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace web {

namespace {

// ---- Tokens ----------------------------------------------------------------

struct Token {
    enum class Kind { Number, String, Name, Punct, End };
    Kind kind = Kind::End;
    std::string text;
    double number = 0;
};

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// None when the text holds something no token of the subset starts with.
std::optional<std::vector<Token>> tokenize(const std::string& s) {
    // A finished list ends with an End token. The parser relies on it to look at the current
    // token, and at the one after a name, without a bounds check.
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const auto end = s.find("*/", i + 2);
            if (end == std::string::npos) return std::nullopt;
            i = end + 2;
        } else if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
            std::size_t j = i;
            while (j < s.size() && (isDigit(s[j]) || s[j] == '.')) ++j;
            // The exponent belongs to the number only when a digit follows: "2e3" is one token,
            // but "2em" is the number 2 and the name "em".
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && isDigit(s[k])) {
                    j = k;
                    while (j < s.size() && isDigit(s[j])) ++j;
                }
            }
            Token t{Token::Kind::Number, s.substr(i, j - i), 0};
            auto [end, error] = std::from_chars(s.data() + i, s.data() + j, t.number);
            // The scan above takes any run of digits and dots, so "1.2.3" gets this far; the
            // conversion stops after "1.2" and the script is refused.
            if (end != s.data() + j) return std::nullopt;
            if (error == std::errc::result_out_of_range) t.number = HUGE_VAL;
            out.push_back(t);
            i = j;
        } else if (c == '\'' || c == '"') {
            std::string text;
            std::size_t j = i + 1;
            for (; j < s.size() && s[j] != c; ++j) {
                if (s[j] == '\n') return std::nullopt;
                if (s[j] != '\\') {
                    text += s[j];
                    continue;
                }
                if (++j >= s.size()) return std::nullopt;
                switch (s[j]) {
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                case 'u': {
                    if (j + 4 >= s.size()) return std::nullopt;
                    unsigned code = 0;
                    auto [end, error] = std::from_chars(s.data() + j + 1, s.data() + j + 5, code, 16);
                    if (error != std::errc() || end != s.data() + j + 5) return std::nullopt;
                    appendUtf8(text, code);
                    j += 4;
                    break;
                }
                default: text += s[j];
                }
            }
            if (j >= s.size()) return std::nullopt;
            out.push_back({Token::Kind::String, text, 0});
            i = j + 1;
        } else if (isNameStart(c)) {
            std::size_t j = i;
            while (j < s.size() && (isNameStart(s[j]) || isDigit(s[j]))) ++j;
            out.push_back({Token::Kind::Name, s.substr(i, j - i), 0});
            i = j;
        } else {
            // Longer signs come first, so "===" is not cut into "==" and "=". The parser has no
            // rule for the signs in this list, so a script that uses one is refused: "++x" does
            // not pass for two plus signs, nor "a--b" for a minus a negative.
            static const char* const longer[] = {"===", "!==", "==", "!=", "&&", "||", "=>", "++", "--", "+=", "-="};
            // Any other character becomes a sign of its own, and it is up to the parser to refuse
            // it.
            std::string punct(1, c);
            for (const char* p : longer)
                if (s.compare(i, std::char_traits<char>::length(p), p) == 0) {
                    punct = p;
                    break;
                }
            out.push_back({Token::Kind::Punct, punct, 0});
            i += punct.size();
        }
    }
    out.push_back({Token::Kind::End, "", 0});
    return out;
}

// ---- Syntax ----------------------------------------------------------------

struct Node {
    enum class Kind { Number, String, True, False, Null, Undefined, Name, Member, Index, Call, Assign, Add, Subtract,
                      Negate, Not, Function, Var, Block };
    Kind kind = Kind::Undefined;
    double number = 0;
    std::string text;
    // Children by kind: Member has the object, Index the object and the index, Call the callee and
    // then its arguments, Assign the target and the value, Function its body as a Block, and Var
    // its initial value or nothing.
    std::vector<std::shared_ptr<const Node>> kids;
    std::vector<std::string> params;
};
using NodePtr = std::shared_ptr<const Node>;

NodePtr node(Node::Kind kind, std::vector<NodePtr> kids = {}, std::string text = {}) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->kids = std::move(kids);
    n->text = std::move(text);
    return n;
}

// A recursive descent parser: from assignment down to primary, each method handles one level of
// binding and calls the next tighter one for its operands. A syntax error does not throw; it
// clears ok_, the loops give up, and program answers null. The inner methods return a node even
// then, so their callers need no null checks.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    // None for a script outside the subset.
    NodePtr program() {
        auto body = statements(Token::Kind::End);
        if (!ok_ || !at(Token::Kind::End)) return nullptr;
        return body;
    }

private:
    bool at(Token::Kind k) const { return t_[i_].kind == k; }
    bool atPunct(const char* p) const { return t_[i_].kind == Token::Kind::Punct && t_[i_].text == p; }
    bool atName(const char* n) const { return t_[i_].kind == Token::Kind::Name && t_[i_].text == n; }
    bool take(const char* p) {
        if (!atPunct(p)) return false;
        ++i_;
        return true;
    }
    void expect(const char* p) {
        if (!take(p)) ok_ = false;
    }
    NodePtr fail() {
        ok_ = false;
        return node(Node::Kind::Undefined);
    }

    // Statements up to the end or a closing brace.
    NodePtr statements(Token::Kind end) {
        std::vector<NodePtr> list;
        while (ok_ && !at(Token::Kind::End) && !(end == Token::Kind::Punct && atPunct("}"))) {
            if (take(";")) continue;
            list.push_back(statement());
            if (!ok_) break;
            // A statement ends with ";", a line's end or the block's end;
            // only the ";" and the block's end are told apart here.
            if (!take(";") && !at(Token::Kind::End) && !atPunct("}") && !previousWasBlock_) return fail();
        }
        return node(Node::Kind::Block, std::move(list));
    }

    NodePtr statement() {
        previousWasBlock_ = false;
        if (atName("var") || atName("let") || atName("const")) {
            ++i_;
            if (!at(Token::Kind::Name)) return fail();
            std::string name = t_[i_++].text;
            std::vector<NodePtr> kids;
            if (take("=")) kids.push_back(expression());
            return node(Node::Kind::Var, std::move(kids), std::move(name));
        }
        // A declaration becomes a Var whose value is the function, so the name exists only once
        // that statement has run. t_[i_ + 1] is in range because End comes after a name at the
        // latest.
        if (atName("function") && t_[i_ + 1].kind == Token::Kind::Name) {
            ++i_;
            std::string name = t_[i_++].text;
            auto f = functionRest();
            // Set after the body has been read, because the statements in it reset the flag. It
            // lets the next statement follow the closing brace without a ";".
            previousWasBlock_ = true;
            return node(Node::Kind::Var, {f}, std::move(name));
        }
        if (at(Token::Kind::Name)) {
            // These are refused as the first word of a statement. "return" is among them, so a
            // function in this subset has no result and calling one gives undefined.
            static const char* const unsupported[] = {"if", "for", "while", "do", "return", "switch", "try", "throw",
                                                      "new", "class", "delete", "typeof", "this"};
            for (const char* word : unsupported)
                if (atName(word)) return fail();
        }
        return expression();
    }

    NodePtr expression() {
        // Nesting beyond this is no script of ours: refused rather than
        // recursed into.
        if (++depth_ > kMaxDepth) return fail();
        auto e = assignment();
        --depth_;
        return e;
    }

    NodePtr assignment() {
        // The left side is read as an ordinary expression and checked only when "=" follows: a
        // name, member or index may be assigned to, while "-a = 1" is refused.
        auto target = additive();
        if (!take("=")) return target;
        if (++depth_ > kMaxDepth) return fail();
        if (target->kind != Node::Kind::Name && target->kind != Node::Kind::Member && target->kind != Node::Kind::Index)
            return fail();
        // Calling assignment again makes it right-associative: "a = b = 1" sets b, then a.
        return node(Node::Kind::Assign, {target, assignment()});
    }

    NodePtr additive() {
        auto left = unary();
        // Looping makes it left-associative: "9 - 3 - 2" is (9 - 3) - 2, so 4.
        while (ok_) {
            if (take("+")) left = node(Node::Kind::Add, {left, unary()});
            else if (take("-")) left = node(Node::Kind::Subtract, {left, unary()});
            else break;
        }
        return left;
    }

    NodePtr unary() {
        if (++depth_ > kMaxDepth) return fail();
        auto e = unaryOperand();
        --depth_;
        return e;
    }

    NodePtr unaryOperand() {
        if (take("-")) return node(Node::Kind::Negate, {unary()});
        if (take("!")) return node(Node::Kind::Not, {unary()});
        // Subtracting 0 turns the operand into a number, as unary plus does: "+'5'" is 5. An Add
        // node would not do, since it joins texts.
        if (take("+")) return node(Node::Kind::Subtract, {unary(), node(Node::Kind::Number)});
        return postfix();
    }

    NodePtr postfix() {
        auto e = primary();
        // Member, index and call bind left to right, each wrapping what came before: "a.b(1)"
        // becomes a Call whose callee is the Member b of a.
        while (ok_) {
            if (take(".")) {
                if (!at(Token::Kind::Name)) return fail();
                e = node(Node::Kind::Member, {e}, t_[i_++].text);
            } else if (take("[")) {
                auto index = expression();
                expect("]");
                e = node(Node::Kind::Index, {e, index});
            } else if (take("(")) {
                std::vector<NodePtr> kids{e};
                if (!take(")")) {
                    do kids.push_back(expression());
                    while (ok_ && take(","));
                    expect(")");
                }
                e = node(Node::Kind::Call, std::move(kids));
            } else {
                break;
            }
        }
        return e;
    }

    NodePtr functionRest() {
        // Reads what follows the word "function" and its optional name, for declarations and
        // function expressions alike. The body ends up as the node's only child, where the
        // runner's call looks for it.
        auto f = std::make_shared<Node>();
        f->kind = Node::Kind::Function;
        expect("(");
        if (!take(")")) {
            do {
                if (!at(Token::Kind::Name)) return fail();
                f->params.push_back(t_[i_++].text);
            } while (take(","));
            expect(")");
        }
        expect("{");
        if (!ok_) return fail();
        f->kids.push_back(statements(Token::Kind::Punct));
        expect("}");
        return f;
    }

    NodePtr primary() {
        const Token& t = t_[i_];
        switch (t.kind) {
        case Token::Kind::Number: {
            ++i_;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Number;
            n->number = t.number;
            return n;
        }
        case Token::Kind::String: ++i_; return node(Node::Kind::String, {}, t.text);
        case Token::Kind::Name:
            ++i_;
            if (t.text == "true") return node(Node::Kind::True);
            if (t.text == "false") return node(Node::Kind::False);
            if (t.text == "null") return node(Node::Kind::Null);
            if (t.text == "function") {
                if (at(Token::Kind::Name)) ++i_;  // a named function expression
                return functionRest();
            }
            return node(Node::Kind::Name, {}, t.text);
        case Token::Kind::Punct:
            if (take("(")) {
                auto e = expression();
                expect(")");
                return e;
            }
            return fail();
        case Token::Kind::End: return fail();
        }
        return fail();
    }

    // Each pair of parentheses costs two levels, one in expression and one in unary, so a lone
    // expression may nest 99 pairs.
    static constexpr int kMaxDepth = 200;
    std::vector<Token> t_;
    // Index of the current token. It moves only past tokens other than End, so t_[i_] stays valid.
    std::size_t i_ = 0;
    bool ok_ = true;
    bool previousWasBlock_ = false;
    int depth_ = 0;
};

}  // namespace

// Defined outside the unnamed namespace because PageScript::callListener names this type. The
// pointer aims at one function node but owns the whole tree around it.
struct ScriptFunction {
    NodePtr function;
};

namespace {

// ---- Values and running ----------------------------------------------------

struct Val {
    // Page elements are held as indices into the page's document, not as copies. Document, Window,
    // Location and Console carry no data, as there is one of each and the Runner knows the page.
    enum class Type { Undefined, Null, Boolean, Number, String, Element, List, Function, Document, Window, Location,
                      Event, Console };
    Type type = Type::Undefined;
    bool boolean = false;
    double number = 0;
    std::string text;  // a String's text, an Event's type
    std::size_t element = 0;  // an Element, an Event's target
    std::vector<std::size_t> list;
    std::shared_ptr<const ScriptFunction> function;

    static Val of(Type t) {
        Val v;
        v.type = t;
        return v;
    }
    static Val num(double n) {
        Val v = of(Type::Number);
        v.number = n;
        return v;
    }
    static Val str(std::string s) {
        Val v = of(Type::String);
        v.text = std::move(s);
        return v;
    }
    static Val boolean_(bool b) {
        Val v = of(Type::Boolean);
        v.boolean = b;
        return v;
    }
    static Val elem(std::size_t e) {
        Val v = of(Type::Element);
        v.element = e;
        return v;
    }
};

// Evaluates a tree against one page; its state lasts for one script or one listener call.
// unsupported_ and error_ both stop it: eval checks them on entry, and again after evaluating
// operands, so that a later node has no effect on the page.
class Runner {
public:
    explicit Runner(WebPage& page) : page_(page) { scopes_.emplace_back(); }

    void runBlock(const Node& block) {
        for (auto& statement : block.kids) {
            if (stopped()) return;
            // Function bodies do not come through here, so last_ ends up as the value of the
            // program's last statement, which result turns into the script's value.
            last_ = eval(*statement);
        }
    }

    void call(const ScriptFunction& f, const std::vector<Val>& args) {
        // scopes_ starts with the global scope, so 100 nested calls fit and the 101st sets the
        // error. A function that calls itself without end would otherwise exhaust the real stack.
        if (scopes_.size() > kMaxCallDepth) {
            if (error_.empty()) error_ = "RangeError: Maximum call stack size exceeded.";
            return;
        }
        const Node& fn = *f.function;
        scopes_.emplace_back();
        // Missing arguments become undefined and surplus ones are ignored.
        for (std::size_t i = 0; i < fn.params.size(); ++i) scopes_.back()[fn.params[i]] = i < args.size() ? args[i] : Val();
        for (auto& statement : fn.kids.front()->kids) {
            // break rather than return, so the scope is popped here too.
            if (stopped()) break;
            eval(*statement);
        }
        scopes_.pop_back();
    }

    ScriptResult result() const {
        ScriptResult r;
        // Not understood comes first: whatever was evaluated so far is dropped, and neither a
        // value nor an error is filled in.
        if (unsupported_) {
            r.understood = false;
            return r;
        }
        if (!error_.empty()) {
            r.error = base::Error::make(PageScript::kErrorDomain, PageScript::kJavaScriptExceptionOccurred,
                                        "A JavaScript exception occurred: " + error_);
            return r;
        }
        // Only plain values leave the script; undefined, elements, lists, functions and the like
        // leave r.value at its default.
        switch (last_.type) {
        case Val::Type::Number: r.value = base::Value(last_.number); break;
        case Val::Type::String: r.value = base::Value(last_.text); break;
        case Val::Type::Boolean: r.value = base::Value(last_.boolean); break;
        case Val::Type::Null: r.value = base::Value(base::Null{}); break;
        default: break;
        }
        return r;
    }

private:
    bool stopped() const { return unsupported_ || !error_.empty(); }
    Val unsupported() {
        unsupported_ = true;
        return {};
    }
    Val typeError(const std::string& message) {
        if (error_.empty()) error_ = "TypeError: " + message;
        return {};
    }

    static std::string toString(const Val& v, const WebPage& page) {
        switch (v.type) {
        case Val::Type::Undefined: return "undefined";
        case Val::Type::Null: return "null";
        case Val::Type::Boolean: return v.boolean ? "true" : "false";
        case Val::Type::Number: return PageScript::numberToString(v.number);
        case Val::Type::String: return v.text;
        case Val::Type::Location: return page.url();
        case Val::Type::Function: return "function";
        default: return "[object]";
        }
    }

    static double toNumber(const Val& v) {
        switch (v.type) {
        case Val::Type::Number: return v.number;
        case Val::Type::Boolean: return v.boolean ? 1 : 0;
        case Val::Type::Null: return 0;
        case Val::Type::String: {
            std::size_t b = 0, e = v.text.size();
            while (b < e && v.text[b] == ' ') ++b;
            while (e > b && v.text[e - 1] == ' ') --e;
            if (b == e) return 0;
            double d = 0;
            auto [end, error] = std::from_chars(v.text.data() + b, v.text.data() + e, d);
            // The whole text has to be a number: " 12 " is 12, "12px" is NaN.
            return error == std::errc() && end == v.text.data() + e ? d : NAN;
        }
        default: return NAN;
        }
    }

    static bool truthy(const Val& v) {
        switch (v.type) {
        case Val::Type::Undefined:
        case Val::Type::Null: return false;
        case Val::Type::Boolean: return v.boolean;
        case Val::Type::Number: return v.number != 0 && !std::isnan(v.number);
        case Val::Type::String: return !v.text.empty();
        default: return true;
        }
    }

    Val* variable(const std::string& name) {
        // Newest scope first, so a parameter hides a global of the same name. The pointer is into
        // the scope's map and must be used before that scope is popped.
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
            if (auto found = it->find(name); found != it->end()) return &found->second;
        return nullptr;
    }

    Val global(const std::string& name) {
        // Variables are looked up before the built-in names, so a parameter called "document"
        // hides the page's document.
        if (auto* v = variable(name)) return *v;
        if (name == "document") return Val::of(Val::Type::Document);
        if (name == "window") return Val::of(Val::Type::Window);
        if (name == "location") return Val::of(Val::Type::Location);
        if (name == "console") return Val::of(Val::Type::Console);
        if (name == "undefined") return {};
        if (name == "NaN") return Val::num(NAN);
        if (name == "Infinity") return Val::num(INFINITY);
        // Something of the page's own scripts, or of the language, that the
        // model does not have.
        return unsupported();
    }

    void navigate(const Val& to) { page_.navigateFromScript(toString(to, page_)); }

    Val get(const Val& object, const std::string& name) {
        // A property the model does not know reads as undefined, as a missing one does in the
        // language; only undefined and null as the object raise an error.
        const PageDocument& doc = page_.document();
        switch (object.type) {
        case Val::Type::Undefined:
        case Val::Type::Null:
            return typeError(toString(object, page_) + " is not an object (evaluating '" + name + "')");
        case Val::Type::Element: {
            const PageElement& e = doc.element(object.element);
            // Names not matched here fall through to the ones shared by all elements.
            if (MediaElement* media = page_.media(object.element)) {
                if (name == "currentTime") return Val::num(media->currentTime());
                if (name == "paused") return Val::boolean_(media->paused());
                // The model has no media length, and NaN is what the platform gives for an unknown
                // duration.
                if (name == "duration") return Val::num(NAN);
                if (name == "src" || name == "currentSrc") return Val::str(media->source());
            }
            if (name == "id") return Val::str(e.id());
            if (name == "className") return Val::str(e.attribute("class"));
            if (name == "textContent" || name == "innerText") return Val::str(e.text);
            if (name == "tagName") {
                // Tags are stored in lower case, while tagName of an HTML element is in upper
                // case: "AUDIO".
                std::string upper = e.tag;
                for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return Val::str(upper);
            }
            // The property is the address as the page resolves it, whereas getAttribute gives the
            // attribute's own value.
            if (name == "href" && e.tag == "a") return Val::str(page_.resolve(e.attribute("href")));
            return {};
        }
        case Val::Type::List:
            if (name == "length") return Val::num(static_cast<double>(object.list.size()));
            return {};
        case Val::Type::Document:
            if (name == "title") return Val::str(doc.title());
            if (name == "location") return Val::of(Val::Type::Location);
            return {};
        case Val::Type::Window:
            if (name == "location") return Val::of(Val::Type::Location);
            if (name == "document") return Val::of(Val::Type::Document);
            return {};
        case Val::Type::Location:
            if (name == "href") return Val::str(page_.url());
            if (auto url = net::URL::parse(page_.url())) {
                if (name == "hostname" || name == "host") return Val::str(url->host());
                if (name == "pathname") return Val::str(url->path());
                if (name == "protocol") return Val::str(url->scheme() + ":");
            }
            return {};
        case Val::Type::Event:
            if (name == "type") return Val::str(object.text);
            if (name == "target") return Val::elem(object.element);
            return {};
        case Val::Type::String:
            if (name == "length") return Val::num(static_cast<double>(object.text.size()));
            return {};
        default: return {};
        }
    }

    // Answers the assigned value rather than the stored one, because that is the value of an
    // assignment expression: "x = audio.currentTime = -5" leaves x at -5 though the seek goes to
    // 0.
    Val set(const Val& object, const std::string& name, const Val& value) {
        switch (object.type) {
        case Val::Type::Undefined:
        case Val::Type::Null:
            return typeError(toString(object, page_) + " is not an object (evaluating '" + name + "')");
        case Val::Type::Element:
            if (name == "currentTime" && page_.media(object.element)) {
                const double t = toNumber(value);
                // Checked before the seek, since NaN or an infinity would stay in the element's
                // anchor time. Setting 'abc' thus ends the script with a TypeError.
                if (!std::isfinite(t)) return typeError("The provided double value is non-finite.");
                page_.fireMediaEvents(object.element, page_.media(object.element)->seek(t));
            }
            return value;
        case Val::Type::Window:
        case Val::Type::Document:
            if (name == "location") navigate(value);
            return value;
        case Val::Type::Location:
            if (name == "href") navigate(value);
            return value;
        default: return value;
        }
    }

    Val listen(std::size_t target, const std::vector<Val>& args) {
        if (args.size() < 2) return typeError("Not enough arguments");
        if (args[1].type != Val::Type::Function) return {};
        bool capture = false;
        if (args.size() > 2) {
            // A third argument of another type could change how the listener works, so it is not
            // guessed at but ends the run as not understood.
            if (args[2].type != Val::Type::Boolean && args[2].type != Val::Type::Undefined) return unsupported();
            capture = truthy(args[2]);
        }
        page_.addEventListener(target, toString(args[0], page_), capture, args[1].function);
        return {};
    }

    Val method(const Val& object, const std::string& name, const std::vector<Val>& args) {
        const PageDocument& doc = page_.document();
        // A missing argument reads as the text "undefined", as in the language: getElementById()
        // looks for that id.
        auto arg = [&](std::size_t i) { return i < args.size() ? toString(args[i], page_) : std::string("undefined"); };
        // Unlike a property read, a call to an unknown method ends the run as not understood,
        // since its effect and result cannot be made up.
        switch (object.type) {
        case Val::Type::Undefined:
        case Val::Type::Null:
            return typeError(toString(object, page_) + " is not an object (evaluating '" + name + "')");
        case Val::Type::Document:
            if (name == "getElementById") {
                auto e = doc.elementById(arg(0));
                return e ? Val::elem(*e) : Val::of(Val::Type::Null);
            }
            if (name == "querySelectorAll" || name == "querySelector") {
                auto found = doc.select(arg(0));
                if (!found) return unsupported();
                if (name == "querySelector") return found->empty() ? Val::of(Val::Type::Null) : Val::elem(found->front());
                Val list = Val::of(Val::Type::List);
                list.list = *found;
                return list;
            }
            if (name == "addEventListener") return listen(WebPage::kDocumentTarget, args);
            return unsupported();
        case Val::Type::Window:
            if (name == "addEventListener") return listen(WebPage::kWindowTarget, args);
            return unsupported();
        case Val::Type::Element:
            if (MediaElement* media = page_.media(object.element)) {
                if (name == "play") {
                    // play() answers events only when the state changes, so a second call in a row
                    // hands the page an empty list.
                    page_.fireMediaEvents(object.element, media->play());
                    return {};
                }
                if (name == "pause") {
                    page_.fireMediaEvents(object.element, media->pause());
                    return {};
                }
            } else if (name == "play" || name == "pause") {
                // Elements that are not media have no play or pause, so this is the script's error
                // rather than a gap in the model.
                return typeError("element." + name + " is not a function");
            }
            if (name == "addEventListener") return listen(object.element, args);
            if (name == "getAttribute") {
                const auto& attributes = doc.element(object.element).attributes;
                // Looks in the map itself, as attribute() would not tell a missing attribute,
                // which is null here, from an empty one.
                auto it = attributes.find(arg(0));
                return it == attributes.end() ? Val::of(Val::Type::Null) : Val::str(it->second);
            }
            return unsupported();
        case Val::Type::List:
            if (name == "item") {
                const double i = toNumber(args.empty() ? Val() : args[0]);
                // NaN fails both comparisons, so item('x') gives null; a fraction is cut, so
                // item(1.7) is the second entry.
                if (i >= 0 && i < static_cast<double>(object.list.size())) return Val::elem(object.list[std::size_t(i)]);
                return Val::of(Val::Type::Null);
            }
            return unsupported();
        case Val::Type::Location:
            if (name == "assign" || name == "replace") {
                navigate(args.empty() ? Val() : args[0]);
                return {};
            }
            return unsupported();
        // Logging does nothing, though its arguments have been evaluated by then.
        case Val::Type::Console: return {};
        default: return unsupported();
        }
    }

    Val eval(const Node& n) {
        // Once the run has stopped, each further node answers undefined at once. So the cases
        // below can evaluate several operands in a row, left to right, and check stopped() one
        // time afterwards.
        if (stopped()) return {};
        switch (n.kind) {
        case Node::Kind::Number: return Val::num(n.number);
        case Node::Kind::String: return Val::str(n.text);
        case Node::Kind::True: return Val::boolean_(true);
        case Node::Kind::False: return Val::boolean_(false);
        case Node::Kind::Null: return Val::of(Val::Type::Null);
        case Node::Kind::Undefined: return {};
        case Node::Kind::Name: return global(n.text);
        case Node::Kind::Member: {
            Val object = eval(*n.kids[0]);
            return stopped() ? Val() : get(object, n.text);
        }
        case Node::Kind::Index: {
            Val object = eval(*n.kids[0]);
            Val index = eval(*n.kids[1]);
            if (stopped()) return {};
            if (object.type == Val::Type::Undefined || object.type == Val::Type::Null)
                return typeError(toString(object, page_) + " is not an object (evaluating '[" + toString(index, page_) + "]')");
            if (object.type == Val::Type::List && index.type == Val::Type::Number) {
                const double i = index.number;
                // NaN, negative, fractional and too large indices fail here and give undefined, as
                // in the language.
                if (i >= 0 && i == std::floor(i) && i < static_cast<double>(object.list.size()))
                    return Val::elem(object.list[static_cast<std::size_t>(i)]);
                return {};
            }
            if (index.type == Val::Type::String) return get(object, index.text);
            return {};
        }
        case Node::Kind::Call: {
            const Node& callee = *n.kids[0];
            std::vector<Val> args;
            // A method call keeps the object apart from the name, since methods are not values
            // here: reading "audio.play" without calling it gives undefined.
            if (callee.kind == Node::Kind::Member) {
                Val object = eval(*callee.kids[0]);
                for (std::size_t i = 1; i < n.kids.size(); ++i) args.push_back(eval(*n.kids[i]));
                return stopped() ? Val() : method(object, callee.text, args);
            }
            Val f = eval(callee);
            for (std::size_t i = 1; i < n.kids.size(); ++i) args.push_back(eval(*n.kids[i]));
            if (stopped()) return {};
            if (f.type != Val::Type::Function) return typeError(toString(f, page_) + " is not a function");
            call(*f.function, args);
            return {};
        }
        case Node::Kind::Assign: {
            const Node& target = *n.kids[0];
            if (target.kind == Node::Kind::Name) {
                Val value = eval(*n.kids[1]);
                if (stopped()) return {};
                // Looked up after the value was evaluated, which may itself have created the
                // variable. An unknown name other than location becomes a global, even from inside
                // a function; a variable called "location" keeps the assignment from navigating.
                if (Val* v = variable(target.text)) *v = value;
                else if (target.text == "location") navigate(value);
                else scopes_.front()[target.text] = value;
                return value;
            }
            if (target.kind == Node::Kind::Member) {
                Val object = eval(*target.kids[0]);
                Val value = eval(*n.kids[1]);
                return stopped() ? Val() : set(object, target.text, value);
            }
            // The parser lets "a[0] = 1" through; it is turned down only here, when it is reached.
            return unsupported();
        }
        case Node::Kind::Add: {
            Val a = eval(*n.kids[0]);
            Val b = eval(*n.kids[1]);
            if (stopped()) return {};
            // Anything but a number, a Boolean, null or undefined makes it a text.
            auto numeric = [](const Val& v) {
                return v.type == Val::Type::Number || v.type == Val::Type::Boolean || v.type == Val::Type::Null ||
                       v.type == Val::Type::Undefined;
            };
            // So "1 + true" is 2, "1 + undefined" is NaN, and "1 + '2'" is the text "12".
            const bool text = !numeric(a) || !numeric(b);
            if (text) return Val::str(toString(a, page_) + toString(b, page_));
            return Val::num(toNumber(a) + toNumber(b));
        }
        case Node::Kind::Subtract: {
            Val a = eval(*n.kids[0]);
            Val b = eval(*n.kids[1]);
            return stopped() ? Val() : Val::num(toNumber(a) - toNumber(b));
        }
        case Node::Kind::Negate: {
            Val a = eval(*n.kids[0]);
            return stopped() ? Val() : Val::num(-toNumber(a));
        }
        case Node::Kind::Not: {
            Val a = eval(*n.kids[0]);
            return stopped() ? Val() : Val::boolean_(!truthy(a));
        }
        case Node::Kind::Function: {
            Val f = Val::of(Val::Type::Function);
            auto fn = std::make_shared<ScriptFunction>();
            // The new pointer aims at n but shares ownership of the whole tree, so a listener
            // stored by the page keeps its body alive after run has returned. This needs shared_
            // to belong to the tree being evaluated.
            fn->function = std::static_pointer_cast<const Node>(std::shared_ptr<const Node>(shared_.lock(), &n));
            f.function = fn;
            return f;
        }
        case Node::Kind::Var: {
            Val value = n.kids.empty() ? Val() : eval(*n.kids[0]);
            // Declares in the innermost scope, so a var inside a function goes when the call ends.
            if (!stopped()) scopes_.back()[n.text] = value;
            return {};
        }
        case Node::Kind::Block: runBlock(n); return {};
        }
        return {};
    }

public:
    static constexpr std::size_t kMaxCallDepth = 100;
    // The tree the functions made now point into, kept alive by them.
    std::weak_ptr<const Node> shared_;

private:
    WebPage& page_;
    std::vector<std::map<std::string, Val>> scopes_;
    Val last_;
    bool unsupported_ = false;
    std::string error_;
};

}  // namespace

ScriptResult PageScript::run(WebPage& page, const std::string& source) {
    // The limit on tokens also bounds what the parser's depth count does not: a chain like "1+1+1"
    // is read by a loop, yet makes a tree that grows deeper with each term.
    auto tokens = tokenize(source);
    // Running walks the tree by recursion, so a script is kept short: ours
    // are a line or two.
    if (!tokens || tokens->size() > kMaxTokens) return {std::nullopt, nullptr, false};
    NodePtr program = Parser(std::move(*tokens)).program();
    if (!program) return {std::nullopt, nullptr, false};
    Runner runner(page);
    // Set before anything runs, because making a function value locks this pointer. program itself
    // holds the tree until the run is over.
    runner.shared_ = program;
    runner.runBlock(*program);
    return runner.result();
}

void PageScript::callListener(WebPage& page, const std::shared_ptr<const ScriptFunction>& listener,
                              const std::string& type, std::size_t target) {
    if (!listener || !listener->function) return;
    // The runner is new, so the listener sees the event and the built-in names, but not the
    // variables of the script that added it.
    Runner runner(page);
    // The listener's pointer shares ownership of its whole tree, so functions made during this
    // call can do so too.
    runner.shared_ = listener->function;
    Val event = Val::of(Val::Type::Event);
    event.text = type;
    event.element = target;
    // The result is not read: an error ends this listener and goes no further.
    runner.call(*listener, {event});
}

std::string PageScript::numberToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Catches -0 as well, which the language also writes as "0".
    if (value == 0) return "0";
    std::string sign = value < 0 ? "-" : "";
    // The shortest digits that read back as the number, and where the
    // decimal point goes; then the language's choice between plain and
    // exponent notation.
    char buffer[64];
    // For 1500 this gives "1.5e+03": digits become "15", the exponent 3, k 2 and n 4, where n is
    // the place of the decimal point counted from the first digit.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    if (error != std::errc()) return "NaN";
    const std::string text(buffer, end);
    const auto e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(text.substr(e + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;
    // Whole numbers of up to 21 digits: 1500 is "15" and n - k = 2 zeros.
    if (k <= n && n <= 21) return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
    // The point falls inside the digits: 3.25 has digits "325" and n 1.
    if (0 < n && n <= 21) return sign + digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    // Small fractions: 0.05 has digits "5" and n -1, so one zero goes between the point and the
    // digits. 0.000001, with n -5, is the smallest power of ten written this way.
    if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    // Everything else takes an exponent: 1e21 has n 22 and gives "1e+21", 1.5e-7 has n -6 and
    // gives "1.5e-7". A single digit gets no point.
    const std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
    return sign + mantissa + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
}

}  // namespace web
