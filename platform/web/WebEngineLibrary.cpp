/*
 * Lets the program call GTK, WebKit and JavaScriptCore functions without linking their libraries,
 * so that it still starts where they are not installed. One macro list names the functions and is
 * expanded three times: into indexes, into names for the look-up, and into forwarding functions
 * that carry the real names. open() loads the library and fills the table of addresses; a
 * forwarding function then takes its address from that table and passes the call on. open() must
 * therefore succeed before any of them is called. When RADIO_WEB_ENGINE_LINKED is defined, none of
 * this is built and open() just succeeds.
 */
#include "web/WebEngineLibrary.h"

#if defined(RADIO_WEB_ENGINE_LINKED)

// Linked: there is nothing to open.
bool web::WebEngineLibrary::open(std::string& why) {
    // A caller may pass a string that already holds text; in both builds a successful open()
    // leaves it empty.
    why.clear();
    return true;
}

#else

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

// Every function of the engine's libraries that this folder calls: its
// result, name, parameters and the arguments passed on. A call to one that
// is missing here fails to link, since the libraries are not linked.
#define RADIO_WEB_ENGINE_FUNCTIONS(X) \
    X(void, gtk_container_add, (GtkContainer* container, GtkWidget* widget), (container, widget)) \
    X(GType, gtk_container_get_type, (void), ()) \
    X(gboolean, gtk_init_check, (int* argc, char*** argv), (argc, argv)) \
    X(void, gtk_widget_destroy, (GtkWidget* widget), (widget)) \
    X(GType, gtk_widget_get_type, (void), ()) \
    X(void, gtk_widget_show_all, (GtkWidget* widget), (widget)) \
    X(GType, gtk_window_get_type, (void), ()) \
    X(GtkWidget*, gtk_window_new, (GtkWindowType type), (type)) \
    X(void, gtk_window_resize, (GtkWindow* window, gint width, gint height), (window, width, height)) \
    X(void, gtk_window_set_accept_focus, (GtkWindow* window, gboolean setting), (window, setting)) \
    X(void, gtk_window_set_decorated, (GtkWindow* window, gboolean setting), (window, setting)) \
    X(void, gtk_window_set_skip_pager_hint, (GtkWindow* window, gboolean setting), (window, setting)) \
    X(void, gtk_window_set_skip_taskbar_hint, (GtkWindow* window, gboolean setting), (window, setting)) \
    X(gboolean, jsc_value_is_array, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_boolean, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_function, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_null, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_number, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_object, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_string, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_is_undefined, (JSCValue* value), (value)) \
    X(gboolean, jsc_value_to_boolean, (JSCValue* value), (value)) \
    X(double, jsc_value_to_double, (JSCValue* value), (value)) \
    X(char*, jsc_value_to_json, (JSCValue* value, guint indent), (value, indent)) \
    X(char*, jsc_value_to_string, (JSCValue* value), (value)) \
    X(WebKitBackForwardListItem*, webkit_back_forward_list_get_back_item, (WebKitBackForwardList* back_forward_list), (back_forward_list)) \
    X(GList*, webkit_back_forward_list_get_back_list, (WebKitBackForwardList* back_forward_list), (back_forward_list)) \
    X(GList*, webkit_back_forward_list_get_forward_list, (WebKitBackForwardList* back_forward_list), (back_forward_list)) \
    X(WebKitBackForwardListItem*, webkit_back_forward_list_get_forward_item, (WebKitBackForwardList* back_forward_list), (back_forward_list)) \
    X(guint, webkit_back_forward_list_get_length, (WebKitBackForwardList* back_forward_list), (back_forward_list)) \
    X(WebKitBackForwardListItem*, webkit_back_forward_list_get_nth_item, (WebKitBackForwardList* back_forward_list, gint index), (back_forward_list, index)) \
    X(const gchar*, webkit_back_forward_list_item_get_uri, (WebKitBackForwardListItem* list_item), (list_item)) \
    X(GQuark, webkit_javascript_error_quark, (void), ()) \
    X(WebKitNavigationType, webkit_navigation_action_get_navigation_type, (WebKitNavigationAction* navigation), (navigation)) \
    X(WebKitURIRequest*, webkit_navigation_action_get_request, (WebKitNavigationAction* navigation), (navigation)) \
    X(WebKitNavigationAction*, webkit_navigation_policy_decision_get_navigation_action, (WebKitNavigationPolicyDecision* decision), (decision)) \
    X(GType, webkit_navigation_policy_decision_get_type, (void), ()) \
    X(GQuark, webkit_network_error_quark, (void), ()) \
    X(void, webkit_network_proxy_settings_free, (WebKitNetworkProxySettings* proxy_settings), (proxy_settings)) \
    X(WebKitNetworkProxySettings*, webkit_network_proxy_settings_new, (const gchar* default_proxy_uri, const gchar* const* ignore_hosts), (default_proxy_uri, ignore_hosts)) \
    X(GQuark, webkit_plugin_error_quark, (void), ()) \
    X(void, webkit_policy_decision_ignore, (WebKitPolicyDecision* decision), (decision)) \
    X(void, webkit_policy_decision_use, (WebKitPolicyDecision* decision), (decision)) \
    X(GQuark, webkit_policy_error_quark, (void), ()) \
    X(void, webkit_settings_set_enable_developer_extras, (WebKitSettings* settings, gboolean enabled), (settings, enabled)) \
    X(void, webkit_settings_set_javascript_can_open_windows_automatically, (WebKitSettings* settings, gboolean enabled), (settings, enabled)) \
    X(void, webkit_settings_set_media_playback_requires_user_gesture, (WebKitSettings* settings, gboolean enabled), (settings, enabled)) \
    X(const gchar*, webkit_uri_request_get_uri, (WebKitURIRequest* request), (request)) \
    X(void, webkit_user_content_manager_add_script, (WebKitUserContentManager* manager, WebKitUserScript* script), (manager, script)) \
    X(WebKitUserContentManager*, webkit_user_content_manager_new, (void), ()) \
    X(void, webkit_user_content_manager_remove_all_scripts, (WebKitUserContentManager* manager), (manager)) \
    X(WebKitUserScript*, webkit_user_script_new, (const gchar* source, WebKitUserContentInjectedFrames injected_frames, WebKitUserScriptInjectionTime injection_time, const gchar* const* allow_list, const gchar* const* block_list), (source, injected_frames, injection_time, allow_list, block_list)) \
    X(void, webkit_user_script_unref, (WebKitUserScript* user_script), (user_script)) \
    X(void, webkit_web_context_allow_tls_certificate_for_host, (WebKitWebContext* context, GTlsCertificate* certificate, const gchar* host), (context, certificate, host)) \
    X(WebKitWebContext*, webkit_web_context_new_with_website_data_manager, (WebKitWebsiteDataManager* manager), (manager)) \
    X(void, webkit_web_context_set_cache_model, (WebKitWebContext* context, WebKitCacheModel cache_model), (context, cache_model)) \
    X(void, webkit_web_context_set_sandbox_enabled, (WebKitWebContext* context, gboolean enabled), (context, enabled)) \
    X(void, webkit_web_view_can_execute_editing_command, (WebKitWebView* web_view, const gchar* command, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data), (web_view, command, cancellable, callback, user_data)) \
    X(gboolean, webkit_web_view_can_execute_editing_command_finish, (WebKitWebView* web_view, GAsyncResult* result, GError** error), (web_view, result, error)) \
    X(gboolean, webkit_web_view_can_go_back, (WebKitWebView* web_view), (web_view)) \
    X(gboolean, webkit_web_view_can_go_forward, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_evaluate_javascript, (WebKitWebView* web_view, const char* script, gssize length, const char* world_name, const char* source_uri, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data), (web_view, script, length, world_name, source_uri, cancellable, callback, user_data)) \
    X(JSCValue*, webkit_web_view_evaluate_javascript_finish, (WebKitWebView* web_view, GAsyncResult* result, GError** error), (web_view, result, error)) \
    X(WebKitBackForwardList*, webkit_web_view_get_back_forward_list, (WebKitWebView* web_view), (web_view)) \
    X(gboolean, webkit_web_view_get_is_web_process_responsive, (WebKitWebView* web_view), (web_view)) \
    X(WebKitSettings*, webkit_web_view_get_settings, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_get_snapshot, (WebKitWebView* web_view, WebKitSnapshotRegion region, WebKitSnapshotOptions options, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer user_data), (web_view, region, options, cancellable, callback, user_data)) \
    X(cairo_surface_t*, webkit_web_view_get_snapshot_finish, (WebKitWebView* web_view, GAsyncResult* result, GError** error), (web_view, result, error)) \
    X(const gchar*, webkit_web_view_get_title, (WebKitWebView* web_view), (web_view)) \
    X(GType, webkit_web_view_get_type, (void), ()) \
    X(const gchar*, webkit_web_view_get_uri, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_go_back, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_go_forward, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_go_to_back_forward_list_item, (WebKitWebView* web_view, WebKitBackForwardListItem* list_item), (web_view, list_item)) \
    X(gboolean, webkit_web_view_is_loading, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_load_html, (WebKitWebView* web_view, const gchar* content, const gchar* base_uri), (web_view, content, base_uri)) \
    X(void, webkit_web_view_load_uri, (WebKitWebView* web_view, const gchar* uri), (web_view, uri)) \
    X(void, webkit_web_view_reload, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_stop_loading, (WebKitWebView* web_view), (web_view)) \
    X(void, webkit_web_view_terminate_web_process, (WebKitWebView* web_view), (web_view)) \
    X(WebKitWebsiteDataManager*, webkit_website_data_manager_new_ephemeral, (void), ()) \
    X(void, webkit_website_data_manager_set_network_proxy_settings, (WebKitWebsiteDataManager* manager, WebKitNetworkProxyMode proxy_mode, WebKitNetworkProxySettings* proxy_settings), (manager, proxy_mode, proxy_settings)) \
    X(void, webkit_website_data_manager_set_tls_errors_policy, (WebKitWebsiteDataManager* manager, WebKitTLSErrorsPolicy policy), (manager, policy))

namespace web {

namespace {

// The index of each function in kNames and entries, numbered in the order of the list:
// gtk_container_add is 0, gtk_container_get_type is 1. The last value, kEntries, follows the final
// function and so equals the number of functions, which sizes both arrays.
enum Entry : std::size_t {
// Only the name is used here; the prefix keeps the index from clashing with the function of that
// name, which the engine's headers declare.
#define RADIO_ENTRY(result, name, parameters, arguments) k_##name,
    // A function added to the list gets its index, its look-up name and its forwarding function
    // together, so the three cannot drift apart. Its place in the list does not matter, since
    // nothing outside this translation unit sees the numbers.
    RADIO_WEB_ENGINE_FUNCTIONS(RADIO_ENTRY)
#undef RADIO_ENTRY
    kEntries
};

// The names exactly as the library exports them, for dlsym(). They come from the same list in the
// same order as the indexes, so kNames[k_gtk_init_check] is "gtk_init_check".
const char* const kNames[kEntries] = {
#define RADIO_NAME(result, name, parameters, arguments) #name,
    RADIO_WEB_ENGINE_FUNCTIONS(RADIO_NAME)
#undef RADIO_NAME
};

// Filled once, before open() says yes; never changed after.
void* entries[kEntries] = {};

// A call before the engine was opened is a fault of this folder.
[[noreturn]] void notOpened(const char* name) {
    // Ends the process because the forwarding function has no sensible result to give: its return
    // type may be a pointer, a number or nothing. The message names the function, which shows the
    // call that came too early.
    std::fprintf(stderr, "The web engine's %s was called before its library was opened\n", name);
    std::abort();
}

}  // namespace

// Loads the library and looks up every function on the first call, and remembers the outcome for
// the rest of the process. Later calls do no work and give the same answer, so a failure is final:
// a library installed meanwhile is not picked up until the next start. The handle is kept open
// after success, since the addresses in the table lead into the loaded library.
bool WebEngineLibrary::open(std::string& why) {
    // Makes callers on other threads wait until the first one has finished, so none sees a table
    // filled halfway.
    static std::once_flag once;
    // Empty means success. It is written inside the call_once block alone, and so can be read
    // without a lock after it.
    static std::string failure;
    // RTLD_NOW binds the library's functions while it is being loaded, so a dependency that does
    // not fit shows up here as a failure, not as a crash in some later call. RTLD_LOCAL keeps its
    // symbols from being offered to libraries loaded afterwards.
    std::call_once(once, [] {
        // The web library's dependencies (GTK, JavaScriptCore) answer the
        // look-ups of their functions through its handle.
        void* library = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // Has to be read before another dl call, which may replace the text, and it can be
            // null; the copy into failure outlives the loader's buffer.
            const char* text = dlerror();
            failure = std::string("the web engine's library cannot be loaded") + (text ? std::string(" (") + text + ")" : "");
            return;
        }
        // Collected aside first, so that the shared table is filled completely or not at all. If
        // the last function is missing, the addresses found before it are dropped and every entry
        // stays null.
        void* found[kEntries] = {};
        for (std::size_t i = 0; i < kEntries; ++i) {
            // The look-up goes through the library's handle and not through the whole program,
            // where the forwarding function of the same name could be found and would end up
            // calling itself.
            found[i] = dlsym(library, kNames[i]);
            // One missing function refuses the whole library, even if it would rarely be called:
            // web pages are then reported as unavailable at the start, with the function's name,
            // and no call aborts the process later.
            if (!found[i]) {
                failure = std::string("the web engine's library has no ") + kNames[i];
                return;
            }
        }
        // Reached only with every address found. From here on each forwarding function finds its
        // entry set.
        for (std::size_t i = 0; i < kEntries; ++i) entries[i] = found[i];
    });
    // Assigned on success too, which clears whatever the caller's string held. On failure the text
    // is a clause without a capital or a full stop, because WebEngine::start() sets it into a
    // sentence of its own.
    why = failure;
    return failure.empty();
}

}  // namespace web

// The forwarding functions; they keep the C linkage of their declarations.
#define RADIO_FORWARD(result, name, parameters, arguments)                                   \
    result name parameters {                                                                  \
        void* entry = web::entries[web::k_##name];                                            \
        if (!entry) web::notOpened(#name);                                                    \
        return reinterpret_cast<decltype(&::name)>(entry) arguments;                          \
    }
// Defines one function per list entry, with the name, parameters and C linkage the engine's
// headers declare, so ordinary calls elsewhere in the program link to it. For
// gtk_widget_destroy(widget) it reads entries[k_gtk_widget_destroy], stops in notOpened() if that
// is null, and otherwise calls the address with widget. The cast takes its type from the header's
// declaration, so the call follows the real signature. Returning the result also works for void
// functions, as C++ allows returning a void expression. Functions with variable arguments cannot
// be passed on this way.
RADIO_WEB_ENGINE_FUNCTIONS(RADIO_FORWARD)
#undef RADIO_FORWARD

#endif  // RADIO_WEB_ENGINE_LINKED
