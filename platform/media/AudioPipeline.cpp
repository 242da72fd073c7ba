/*
 * Plays pushed MPEG audio through a GStreamer pipeline whose libraries are opened at run time.
 * Frames go from push() over the control queue into the source element, then through parser,
 * decoder and converters to the sink. Reports travel the other way: a bus handler on GStreamer's
 * threads posts them to the main loop, where they change the flags and call the callbacks.
 * initialise() must have succeeded before gst() is used, and make() sees to that for every
 * pipeline. Queued tasks hold their own references to the GStreamer objects, so none of them
 * depends on the AudioPipeline still being alive.
 */
#include "media/AudioPipeline.h"

#include "media/MediaError.h"

#include "base/RunLoop.h"
#include "base/WorkQueue.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <dlfcn.h>

#include <deque>
#include <mutex>
#include <type_traits>

namespace media {

namespace {

// GStreamer is opened on first use, not linked: the process starts without
// its libraries (and theirs), and only a run that plays or asks for the
// sound device loads them. Every call goes through this table; casts are
// plain ones, since the checked casts of GStreamer's headers would call into
// it behind our back.
struct GStreamer {
    // Taking only the type of each declaration leaves no reference for the linker to resolve. An
    // entry added here needs its find() line in openGStreamer() too; without one it stays null and
    // the completeness check does not notice.
    decltype(&::gst_init_check) init_check;
    decltype(&::gst_element_factory_find) element_factory_find;
    decltype(&::gst_element_factory_make) element_factory_make;
    decltype(&::gst_object_ref) object_ref;
    decltype(&::gst_object_ref_sink) object_ref_sink;
    decltype(&::gst_object_unref) object_unref;
    decltype(&::gst_mini_object_unref) mini_object_unref;
    decltype(&::gst_pad_get_current_caps) pad_get_current_caps;
    decltype(&::gst_pad_add_probe) pad_add_probe;
    decltype(&::gst_caps_get_structure) caps_get_structure;
    decltype(&::gst_caps_from_string) caps_from_string;
    decltype(&::gst_structure_get_int) structure_get_int;
    decltype(&::gst_buffer_map) buffer_map;
    decltype(&::gst_buffer_unmap) buffer_unmap;
    decltype(&::gst_buffer_new_memdup) buffer_new_memdup;
    decltype(&::gst_element_set_state) element_set_state;
    decltype(&::gst_element_get_bus) element_get_bus;
    decltype(&::gst_element_get_static_pad) element_get_static_pad;
    decltype(&::gst_element_link) element_link;
    decltype(&::gst_element_query_position) element_query_position;
    decltype(&::gst_bus_set_sync_handler) bus_set_sync_handler;
    decltype(&::gst_message_parse_state_changed) message_parse_state_changed;
    decltype(&::gst_message_parse_error) message_parse_error;
    decltype(&::gst_pipeline_get_type) pipeline_get_type;
    decltype(&::gst_pipeline_new) pipeline_new;
    decltype(&::gst_bin_add) bin_add;
    decltype(&::gst_device_monitor_new) device_monitor_new;
    decltype(&::gst_device_monitor_add_filter) device_monitor_add_filter;
    decltype(&::gst_device_monitor_start) device_monitor_start;
    decltype(&::gst_device_monitor_get_devices) device_monitor_get_devices;
    decltype(&::gst_device_monitor_stop) device_monitor_stop;
    decltype(&::gst_app_src_push_buffer) app_src_push_buffer;
    decltype(&::gst_app_src_end_of_stream) app_src_end_of_stream;
};

// The table once the libraries are open and every entry is found; null and
// the reason otherwise. Kept for the life of the process.
const GStreamer* openGStreamer(std::string& why) {
    // RTLD_NOW resolves the symbols at once, so a broken dependency shows up here as a reason and
    // not later in the middle of playing.
    void* core = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    void* app = core ? dlopen("libgstapp-1.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!core || !app) {
        const char* text = dlerror();
        why = std::string("the GStreamer libraries cannot be loaded") + (text ? std::string(" (") + text + ")" : "");
        return nullptr;
    }
    auto* g = new GStreamer();
    bool complete = true;
    // Looks up one function and casts it to the exact type of its entry. Only the first name not
    // found goes into the reason; later ones leave it as it is.
    auto find = [&](void* library, auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        if (!entry && complete) {
            complete = false;
            why = std::string("GStreamer has no ") + name;
        }
    };
    find(core, g->init_check, "gst_init_check");
    find(core, g->element_factory_find, "gst_element_factory_find");
    find(core, g->element_factory_make, "gst_element_factory_make");
    find(core, g->object_ref, "gst_object_ref");
    find(core, g->object_ref_sink, "gst_object_ref_sink");
    find(core, g->object_unref, "gst_object_unref");
    find(core, g->mini_object_unref, "gst_mini_object_unref");
    find(core, g->pad_get_current_caps, "gst_pad_get_current_caps");
    find(core, g->pad_add_probe, "gst_pad_add_probe");
    find(core, g->caps_get_structure, "gst_caps_get_structure");
    find(core, g->caps_from_string, "gst_caps_from_string");
    find(core, g->structure_get_int, "gst_structure_get_int");
    find(core, g->buffer_map, "gst_buffer_map");
    find(core, g->buffer_unmap, "gst_buffer_unmap");
    find(core, g->buffer_new_memdup, "gst_buffer_new_memdup");
    find(core, g->element_set_state, "gst_element_set_state");
    find(core, g->element_get_bus, "gst_element_get_bus");
    find(core, g->element_get_static_pad, "gst_element_get_static_pad");
    find(core, g->element_link, "gst_element_link");
    find(core, g->element_query_position, "gst_element_query_position");
    find(core, g->bus_set_sync_handler, "gst_bus_set_sync_handler");
    find(core, g->message_parse_state_changed, "gst_message_parse_state_changed");
    find(core, g->message_parse_error, "gst_message_parse_error");
    find(core, g->pipeline_get_type, "gst_pipeline_get_type");
    find(core, g->pipeline_new, "gst_pipeline_new");
    find(core, g->bin_add, "gst_bin_add");
    find(core, g->device_monitor_new, "gst_device_monitor_new");
    find(core, g->device_monitor_add_filter, "gst_device_monitor_add_filter");
    find(core, g->device_monitor_start, "gst_device_monitor_start");
    find(core, g->device_monitor_get_devices, "gst_device_monitor_get_devices");
    find(core, g->device_monitor_stop, "gst_device_monitor_stop");
    find(app, g->app_src_push_buffer, "gst_app_src_push_buffer");
    find(app, g->app_src_end_of_stream, "gst_app_src_end_of_stream");
    if (!complete) {
        delete g;
        return nullptr;
    }
    return g;
}

// What starting GStreamer found, once for the process; never destroyed, as
// a worker may still be starting it while the process ends.
struct Start {
    // The three belong together: once the flag has been used, a null table means the start failed
    // and the error says why. A failed start is not tried again in this process.
    std::once_flag once;
    const GStreamer* gst = nullptr;
    std::string error;
};

Start& start() {
    static auto* s = new Start();
    return *s;
}

// The table of a started GStreamer; only after initialise() said yes.
const GStreamer& gst() { return *start().gst; }

GstElement* asElement(gpointer object) { return static_cast<GstElement*>(object); }

// The control thread: every state change, push and teardown of every
// pipeline, one after the other, off the main loop. It runs on a worker
// queue while it has work, so that tests that wait for the workers wait
// for it too.
class ControlThread {
public:
    static ControlThread& shared() {
        static auto* thread = new ControlThread();
        return *thread;
    }
    // The running flag means that a drain is queued or at work. It is read and set under the same
    // lock as the queue, so at most one drain exists and tasks keep the order in which they were
    // added.
    void async(std::function<void()> task) {
        std::lock_guard lock(mu_);
        tasks_.push_back(std::move(task));
        if (running_) return;
        running_ = true;
        base::WorkQueue::global(base::WorkQueue::Priority::High).async([this] { drain(); });
    }

private:
    void drain() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(mu_);
                if (tasks_.empty()) {
                    // Cleared under the lock that saw the queue empty. A task added just
                    // afterwards finds the flag false and starts a new drain; if the lock were let
                    // go in between, that task could be left lying.
                    running_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs without the lock, so a slow state change does not hold up the main loop when it
            // adds the next task.
            task();
        }
    }
    std::mutex mu_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
};

// Covers what make() builds with either sink, so a missing autoaudiosink makes the silent pipeline
// unavailable as well. An element added to make() belongs here too, or isAvailable() would say yes
// and make() would then fail.
constexpr const char* kElements[] = {"appsrc",      "mpegaudioparse", "mpg123audiodec", "audioconvert",
                                      "audioresample", "capsfilter",    "fakesink",       "autoaudiosink"};

// GStreamer and the elements of a pipeline, once for the process; callers
// that come while another thread starts it wait for that start.
bool initialise() {
    Start& s = start();
    std::call_once(s.once, [&s] {
        std::string why;
        const GStreamer* g = openGStreamer(why);
        if (!g) {
            s.error = why;
            return;
        }
        GError* error = nullptr;
        const bool started = g->init_check(nullptr, nullptr, &error);
        if (error) {
            s.error = std::string("GStreamer cannot start: ") + error->message;
            g_error_free(error);
        } else if (!started) {
            s.error = "GStreamer cannot start";
        }
        if (!started) return;
        for (const char* name : kElements) {
            // The lookup returns a reference of our own, given back below; only the existence of
            // the factory matters here.
            GstElementFactory* factory = g->element_factory_find(name);
            if (!factory) {
                s.error = std::string("the GStreamer element \"") + name + "\" is missing";
                return;
            }
            g->object_unref(factory);
        }
        // Set last, so the table becomes visible only when the libraries, the start and every
        // element are in order.
        s.gst = g;
    });
    return s.gst != nullptr;
}

std::mutex observerMu;
std::shared_ptr<AudioPipeline::SampleObserver> sampleObserver;

// Hands out a shared copy, so the observer is called without the lock and may replace itself from
// within its own call.
std::shared_ptr<AudioPipeline::SampleObserver> currentObserver() {
    std::lock_guard lock(observerMu);
    return sampleObserver;
}

// Copies what passes the pad as mono samples to the main loop's observer.
GstPadProbeReturn tapSamples(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps* caps = gst().pad_get_current_caps(pad);
    if (!buffer || !caps) {
        if (caps) gst().mini_object_unref(GST_MINI_OBJECT_CAST(caps));
        return GST_PAD_PROBE_OK;
    }
    int rate = 0, channels = 1;
    // The structure belongs to the caps, so both numbers are read before the caps are released.
    GstStructure* s = gst().caps_get_structure(caps, 0);
    gst().structure_get_int(s, "rate", &rate);
    gst().structure_get_int(s, "channels", &channels);
    gst().mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    GstMapInfo map;
    if (rate <= 0 || channels <= 0 || !gst().buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    // Two bytes per sample, as the capsfilter in make() demands: 4608 bytes of stereo are 4608 /
    // (2 * 2) = 1152 frames.
    std::size_t frames = map.size / (2 * static_cast<std::size_t>(channels));
    std::vector<float> mono(frames);
    const auto* samples = reinterpret_cast<const gint16*>(map.data);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += static_cast<float>(samples[i * channels + c]);
        // Averages the channels and scales to -1 to 1 in one division: a stereo frame of 16384 and
        // 0 gives 16384 / 65536 = 0.25.
        mono[i] = sum / (32768.0f * static_cast<float>(channels));
    }
    gst().buffer_unmap(buffer, &map);
    base::RunLoop::main().post([mono = std::move(mono), rate] {
        // The observer is looked up on delivery, so samples already queued go to whichever is set
        // by then, or nowhere once it has been removed.
        if (auto observer = currentObserver(); observer && *observer) (*observer)(mono, rate);
    });
    return GST_PAD_PROBE_OK;
}

}  // namespace

struct AudioPipeline::Impl {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    // What the bus handler, on GStreamer's threads, reports to.
    std::shared_ptr<std::weak_ptr<AudioPipeline>> owner = std::make_shared<std::weak_ptr<AudioPipeline>>();

    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data);

    // Hands the teardown to the control thread, behind everything already queued for this
    // pipeline. The pointers are copied out because the Impl is gone by the time the task runs.
    ~Impl() {
        if (!pipeline) return;
        GstElement* p = pipeline;
        GstElement* s = source;
        ControlThread::shared().async([p, s] {
            // GStreamer requires the NULL state before the last reference goes; it also stops the
            // streaming threads.
            gst().element_set_state(p, GST_STATE_NULL);
            GstBus* bus = gst().element_get_bus(p);
            // Removing the handler makes GStreamer delete the owner box that make() allocated for
            // it.
            gst().bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst().object_unref(bus);
            gst().object_unref(s);
            gst().object_unref(p);
        });
    }
};

// On GStreamer's threads: what the main loop is to hear.
GstBusSyncReply AudioPipeline::Impl::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    // A copy, so that a posted report keeps the box alive even after the handler and its data are
    // gone.
    auto owner = *static_cast<std::shared_ptr<std::weak_ptr<AudioPipeline>>*>(data);
    auto post = [&](std::function<void(AudioPipeline&)> f) {
        base::RunLoop::main().post([owner, f = std::move(f)] {
            // Locked only on the main loop: a report that arrives after the AudioPipeline has been
            // destroyed is dropped.
            if (auto self = owner->lock()) f(*self);
        });
    };
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_STATE_CHANGED: {
            // The elements inside report their state changes on the same bus; only those of the
            // pipeline as a whole count. The type is compared by way of the table, as GStreamer's
            // own macro would call the library directly.
            if (!G_TYPE_CHECK_INSTANCE_TYPE(GST_MESSAGE_SRC(message), gst().pipeline_get_type())) break;
            GstState old, now, pending;
            gst().message_parse_state_changed(message, &old, &now, &pending);
            bool playing = now == GST_STATE_PLAYING;
            post([playing](AudioPipeline& p) { p.stateReached(playing); });
            break;
        }
        case GST_MESSAGE_EOS: post([](AudioPipeline& p) { p.ended(); }); break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst().message_parse_error(message, &error, &debug);
            std::string text = error ? error->message : "The audio could not be decoded.";
            if (error) g_error_free(error);
            g_free(debug);
            post([text](AudioPipeline& p) { p.failed(text); });
            break;
        }
        default: break;
    }
    return GST_BUS_DROP;
}

namespace {

// Keeps the first missing name and goes on, so make() can create the whole chain and check once.
GstElement* element(const char* factory, std::string& missing) {
    GstElement* e = gst().element_factory_make(factory, nullptr);
    if (!e && missing.empty()) missing = factory;
    return e;
}

}  // namespace

std::shared_ptr<AudioPipeline> AudioPipeline::make(Sink sink, base::ErrorPtr* error) {
    auto fail = [&](const std::string& text) -> std::shared_ptr<AudioPipeline> {
        if (error) *error = MediaError::make(MediaError::PlaybackFailed, text);
        return nullptr;
    };
    if (!initialise()) return fail("The audio cannot be played: " + start().error + ".");
    const GStreamer& g = gst();
    std::string missing;
    GstElement* source = element("appsrc", missing);
    GstElement* parse = element("mpegaudioparse", missing);
    GstElement* decode = element("mpg123audiodec", missing);
    GstElement* convert = element("audioconvert", missing);
    GstElement* resample = element("audioresample", missing);
    GstElement* format = element("capsfilter", missing);
    GstElement* out = element(sink == Sink::System ? "autoaudiosink" : "fakesink", missing);
    GstElement* chain[] = {source, parse, decode, convert, resample, format, out};
    if (!missing.empty()) {
        // New elements carry a floating reference. Sinking it and then releasing it frees those
        // that were created before the failure.
        for (GstElement* e : chain)
            if (e) g.object_unref(g.object_ref_sink(e));
        return fail("The GStreamer element \"" + missing + "\" is missing.");
    }
    GstCaps* mpeg = g.caps_from_string("audio/mpeg, mpegversion=(int)1");
    // The source cannot tell what its bytes are, so the caps say it for the parser. A max-bytes of
    // 0 lifts the limit on queued data. The cast matters: the arguments are variadic, and the
    // property is read as 64 bits.
    g_object_set(source, "caps", mpeg, "format", GST_FORMAT_BYTES, "max-bytes", static_cast<guint64>(0), nullptr);
    g.mini_object_unref(GST_MINI_OBJECT_CAST(mpeg));
    // Fixes the sample format that tapSamples() reads; the two must change together. Rate and
    // channel count stay open and are read from the caps there.
    GstCaps* raw = g.caps_from_string("audio/x-raw, format=(string)S16LE, layout=(string)interleaved");
    g_object_set(format, "caps", raw, nullptr);
    g.mini_object_unref(GST_MINI_OBJECT_CAST(raw));
    // A fakesink does not wait for the clock by default and would run through the audio as fast as
    // it is decoded. With sync on, the silent run takes as long as an audible one.
    if (sink == Sink::Silent) g_object_set(out, "sync", TRUE, nullptr);

    auto impl = std::make_unique<Impl>();
    impl->pipeline = g.pipeline_new(nullptr);
    g.object_ref_sink(impl->pipeline);
    // Our own reference next to the bin's, so pushes can use the source directly; ~Impl releases
    // it.
    impl->source = asElement(g.object_ref(source));
    for (GstElement* e : chain) g.bin_add(reinterpret_cast<GstBin*>(impl->pipeline), e);
    // Seven elements make six links. From here on a failure needs no cleanup of its own, since the
    // bin owns the elements and ~Impl takes the pipeline down.
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        if (!g.element_link(chain[i], chain[i + 1])) return fail("The audio elements do not fit together.");
    if (currentObserver()) {
        GstPad* pad = g.element_get_static_pad(format, "src");
        g.pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, tapSamples, nullptr, nullptr);
        g.object_unref(pad);
    }
    GstBus* bus = g.element_get_bus(impl->pipeline);
    // The handler gets its own heap copy of the shared owner, and the last argument deletes it
    // when the handler is removed.
    g.bus_set_sync_handler(bus, Impl::onBusMessage, new std::shared_ptr<std::weak_ptr<AudioPipeline>>(impl->owner),
                           [](gpointer data) { delete static_cast<std::shared_ptr<std::weak_ptr<AudioPipeline>>*>(data); });
    g.object_unref(bus);

    // Taken before the Impl moves away. The weak pointer can be filled in only once the
    // AudioPipeline exists, and this happens before the first state change is queued.
    auto owner = impl->owner;
    auto pipeline = std::make_shared<AudioPipeline>(std::move(impl));
    *owner = pipeline;
    GstElement* p = pipeline->impl_->pipeline;
    g.object_ref(p);
    ControlThread::shared().async([p] {
        gst().element_set_state(p, GST_STATE_PAUSED);
        gst().object_unref(p);
    });
    return pipeline;
}

AudioPipeline::AudioPipeline(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioPipeline::~AudioPipeline() = default;

void AudioPipeline::push(std::string frames) {
    // Once the end has been reported, further frames are ignored.
    if (frames.empty() || ended_) return;
    GstElement* s = asElement(gst().object_ref(impl_->source));
    // Shared, so that copying the task does not copy the audio data.
    auto bytes = std::make_shared<std::string>(std::move(frames));
    ControlThread::shared().async([s, bytes] {
        GstBuffer* buffer = gst().buffer_new_memdup(bytes->data(), bytes->size());
        // The buffer already holds its own copy of the bytes, and the push takes the buffer over,
        // so it is not released here.
        gst().app_src_push_buffer(reinterpret_cast<GstAppSrc*>(s), buffer);
        gst().object_unref(s);
    });
}

// Goes through the same queue as push(), so the end mark comes after every frame pushed before it.
void AudioPipeline::endOfStream() {
    GstElement* s = asElement(gst().object_ref(impl_->source));
    ControlThread::shared().async([s] {
        gst().app_src_end_of_stream(reinterpret_cast<GstAppSrc*>(s));
        gst().object_unref(s);
    });
}

void AudioPipeline::setPlaying(bool playing) {
    if (playing == wantsToPlay_) return;
    wantsToPlay_ = playing;
    // Makes isPlaying() false at once, without waiting for the pipeline to report the pause.
    // Starting is different: there the report has to come first.
    if (!playing) playing_ = false;
    GstElement* p = asElement(gst().object_ref(impl_->pipeline));
    ControlThread::shared().async([p, playing] {
        gst().element_set_state(p, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
        gst().object_unref(p);
    });
}

std::optional<double> AudioPipeline::position() const {
    gint64 at = -1;
    // Asked directly on the calling thread, not through the control queue. A failed query or a
    // negative time means there is no position yet.
    if (!gst().element_query_position(impl_->pipeline, GST_FORMAT_TIME, &at) || at < 0) return std::nullopt;
    // GStreamer counts in nanoseconds: 1500000000 becomes 1.5.
    return static_cast<double>(at) / GST_SECOND;
}

void AudioPipeline::stateReached(bool playing) {
    bool was = isPlaying();
    playing_ = playing;
    // Calls back only on the step from not playing to playing. A late report of playing after
    // setPlaying(false) leaves isPlaying() false and stays silent.
    if (!was && isPlaying() && on_playing) on_playing();
}

void AudioPipeline::ended() {
    // The end is reported once at most, however many end messages arrive.
    if (ended_) return;
    ended_ = true;
    if (on_end) on_end();
}

void AudioPipeline::failed(const std::string& text) {
    if (on_error) on_error(MediaError::make(MediaError::PlaybackFailed, "The audio cannot be played: " + text));
}

bool AudioPipeline::isAvailable(std::string* why) {
    bool ok = initialise();
    if (!ok && why) *why = start().error;
    return ok;
}

bool AudioPipeline::hasSoundDevice() {
    // The first caller asks while others wait, and the answer then holds for the process: a device
    // plugged in later is not noticed.
    static const bool found = [] {
        if (!initialise()) return false;
        const GStreamer& g = gst();
        GstDeviceMonitor* monitor = g.device_monitor_new();
        g.device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        bool any = false;
        if (g.device_monitor_start(monitor)) {
            GList* devices = g.device_monitor_get_devices(monitor);
            any = devices != nullptr;
            // The list and each device in it are ours to release.
            g_list_free_full(devices, g.object_unref);
            g.device_monitor_stop(monitor);
        }
        g.object_unref(monitor);
        return any;
    }();
    return found;
}

void AudioPipeline::setSampleObserver(SampleObserver observer) {
    std::lock_guard lock(observerMu);
    // An empty function is stored as null, so make() sees no observer and adds no probe to later
    // pipelines.
    sampleObserver = observer ? std::make_shared<SampleObserver>(std::move(observer)) : nullptr;
}

}  // namespace media
