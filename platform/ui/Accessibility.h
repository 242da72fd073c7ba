#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

enum class AccessibilityNotification { ScreenChanged, LayoutChanged, Announcement, PageScrolled };

// The screen reader's side: whether VoiceOver runs (the launch setting
// "voiceOver"), the element it has in focus, and the notifications the
// application posts to it, recorded for tests and the console.
class Accessibility {
public:
    static constexpr const char* kVoiceOverStatusDidChangeNotification = "UIAccessibilityVoiceOverStatusDidChangeNotification";

    static bool isVoiceOverRunning();
    // Changes the setting and posts kVoiceOverStatusDidChangeNotification.
    static void setVoiceOverRunning(bool running);

    struct Posted {
        AccessibilityNotification notification;
        std::weak_ptr<View> element;
        std::string text;
    };
    // Screen and layout changes move the focus to the element, when one is given.
    static void post(AccessibilityNotification notification, const std::shared_ptr<View>& element = nullptr);
    // Announcements and page-scroll texts.
    static void post(AccessibilityNotification notification, const std::string& text);
    static std::vector<Posted> posted();
    static void clearPosted();

    static std::shared_ptr<View> focusedElement();
    // Moves the focus: the element that had it hears that it lost it, then
    // the new one that it has it.
    static void setFocusedElement(const std::shared_ptr<View>& element);

    // The elements VoiceOver reads under the root, in order: visible views
    // that are elements, skipping hidden subtrees and, when a modal view is
    // present, everything outside the last one.
    static std::vector<View*> elements(View& root);
};

}  // namespace ui
