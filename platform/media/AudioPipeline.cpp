#include "media/AudioPipeline.h"

#include "media/MediaError.h"

#include "base/RunLoop.h"
#include "base/WorkQueue.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <deque>
#include <mutex>

namespace media {

namespace {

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
                    running_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }
    std::mutex mu_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
};

constexpr const char* kElements[] = {"appsrc",      "mpegaudioparse", "mpg123audiodec", "audioconvert",
                                      "audioresample", "capsfilter",    "fakesink",       "autoaudiosink"};

std::once_flag initOnce;
bool initialised = false;
std::string initError;

// GStreamer and the elements of a pipeline, once for the process.
bool initialise() {
    std::call_once(initOnce, [] {
        GError* error = nullptr;
        initialised = gst_init_check(nullptr, nullptr, &error);
        if (error) {
            initError = std::string("GStreamer cannot start: ") + error->message;
            g_error_free(error);
        }
        if (!initialised) return;
        for (const char* name : kElements) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory) {
                initialised = false;
                initError = std::string("the GStreamer element \"") + name + "\" is missing";
                return;
            }
            gst_object_unref(factory);
        }
    });
    return initialised;
}

std::mutex observerMu;
std::shared_ptr<AudioPipeline::SampleObserver> sampleObserver;

std::shared_ptr<AudioPipeline::SampleObserver> currentObserver() {
    std::lock_guard lock(observerMu);
    return sampleObserver;
}

// Copies what passes the pad as mono samples to the main loop's observer.
GstPadProbeReturn tapSamples(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!buffer || !caps) {
        if (caps) gst_caps_unref(caps);
        return GST_PAD_PROBE_OK;
    }
    int rate = 0, channels = 1;
    GstStructure* s = gst_caps_get_structure(caps, 0);
    gst_structure_get_int(s, "rate", &rate);
    gst_structure_get_int(s, "channels", &channels);
    gst_caps_unref(caps);
    GstMapInfo map;
    if (rate <= 0 || channels <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    std::size_t frames = map.size / (2 * static_cast<std::size_t>(channels));
    std::vector<float> mono(frames);
    const auto* samples = reinterpret_cast<const gint16*>(map.data);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += static_cast<float>(samples[i * channels + c]);
        mono[i] = sum / (32768.0f * static_cast<float>(channels));
    }
    gst_buffer_unmap(buffer, &map);
    base::RunLoop::main().post([mono = std::move(mono), rate] {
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

    ~Impl() {
        if (!pipeline) return;
        GstElement* p = pipeline;
        GstElement* s = source;
        ControlThread::shared().async([p, s] {
            gst_element_set_state(p, GST_STATE_NULL);
            GstBus* bus = gst_element_get_bus(p);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_object_unref(s);
            gst_object_unref(p);
        });
    }
};

// On GStreamer's threads: what the main loop is to hear.
GstBusSyncReply AudioPipeline::Impl::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto owner = *static_cast<std::shared_ptr<std::weak_ptr<AudioPipeline>>*>(data);
    auto post = [&](std::function<void(AudioPipeline&)> f) {
        base::RunLoop::main().post([owner, f = std::move(f)] {
            if (auto self = owner->lock()) f(*self);
        });
    };
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_STATE_CHANGED: {
            if (!GST_IS_PIPELINE(GST_MESSAGE_SRC(message))) break;
            GstState old, now, pending;
            gst_message_parse_state_changed(message, &old, &now, &pending);
            bool playing = now == GST_STATE_PLAYING;
            post([playing](AudioPipeline& p) { p.stateReached(playing); });
            break;
        }
        case GST_MESSAGE_EOS: post([](AudioPipeline& p) { p.ended(); }); break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &error, &debug);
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

GstElement* element(const char* factory, std::string& missing) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e && missing.empty()) missing = factory;
    return e;
}

}  // namespace

std::shared_ptr<AudioPipeline> AudioPipeline::make(Sink sink, base::ErrorPtr* error) {
    auto fail = [&](const std::string& text) -> std::shared_ptr<AudioPipeline> {
        if (error) *error = MediaError::make(MediaError::PlaybackFailed, text);
        return nullptr;
    };
    if (!initialise()) return fail("The audio cannot be played: " + initError + ".");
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
        for (GstElement* e : chain)
            if (e) gst_object_unref(gst_object_ref_sink(e));
        return fail("The GStreamer element \"" + missing + "\" is missing.");
    }
    GstCaps* mpeg = gst_caps_from_string("audio/mpeg, mpegversion=(int)1");
    g_object_set(source, "caps", mpeg, "format", GST_FORMAT_BYTES, "max-bytes", static_cast<guint64>(0), nullptr);
    gst_caps_unref(mpeg);
    GstCaps* raw = gst_caps_from_string("audio/x-raw, format=(string)S16LE, layout=(string)interleaved");
    g_object_set(format, "caps", raw, nullptr);
    gst_caps_unref(raw);
    if (sink == Sink::Silent) g_object_set(out, "sync", TRUE, nullptr);

    auto impl = std::make_unique<Impl>();
    impl->pipeline = gst_pipeline_new(nullptr);
    gst_object_ref_sink(impl->pipeline);
    impl->source = GST_ELEMENT(gst_object_ref(source));
    gst_bin_add_many(GST_BIN(impl->pipeline), source, parse, decode, convert, resample, format, out, nullptr);
    if (!gst_element_link_many(source, parse, decode, convert, resample, format, out, nullptr))
        return fail("The audio elements do not fit together.");
    if (currentObserver()) {
        GstPad* pad = gst_element_get_static_pad(format, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, tapSamples, nullptr, nullptr);
        gst_object_unref(pad);
    }
    GstBus* bus = gst_element_get_bus(impl->pipeline);
    gst_bus_set_sync_handler(bus, Impl::onBusMessage, new std::shared_ptr<std::weak_ptr<AudioPipeline>>(impl->owner),
                             [](gpointer data) { delete static_cast<std::shared_ptr<std::weak_ptr<AudioPipeline>>*>(data); });
    gst_object_unref(bus);

    auto owner = impl->owner;
    auto pipeline = std::make_shared<AudioPipeline>(std::move(impl));
    *owner = pipeline;
    GstElement* p = pipeline->impl_->pipeline;
    gst_object_ref(p);
    ControlThread::shared().async([p] {
        gst_element_set_state(p, GST_STATE_PAUSED);
        gst_object_unref(p);
    });
    return pipeline;
}

AudioPipeline::AudioPipeline(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioPipeline::~AudioPipeline() = default;

void AudioPipeline::push(std::string frames) {
    if (frames.empty() || ended_) return;
    GstElement* s = GST_ELEMENT(gst_object_ref(impl_->source));
    auto bytes = std::make_shared<std::string>(std::move(frames));
    ControlThread::shared().async([s, bytes] {
        GstBuffer* buffer = gst_buffer_new_memdup(bytes->data(), bytes->size());
        gst_app_src_push_buffer(GST_APP_SRC(s), buffer);
        gst_object_unref(s);
    });
}

void AudioPipeline::endOfStream() {
    GstElement* s = GST_ELEMENT(gst_object_ref(impl_->source));
    ControlThread::shared().async([s] {
        gst_app_src_end_of_stream(GST_APP_SRC(s));
        gst_object_unref(s);
    });
}

void AudioPipeline::setPlaying(bool playing) {
    if (playing == wantsToPlay_) return;
    wantsToPlay_ = playing;
    if (!playing) playing_ = false;
    GstElement* p = GST_ELEMENT(gst_object_ref(impl_->pipeline));
    ControlThread::shared().async([p, playing] {
        gst_element_set_state(p, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
        gst_object_unref(p);
    });
}

std::optional<double> AudioPipeline::position() const {
    gint64 at = -1;
    if (!gst_element_query_position(impl_->pipeline, GST_FORMAT_TIME, &at) || at < 0) return std::nullopt;
    return static_cast<double>(at) / GST_SECOND;
}

void AudioPipeline::stateReached(bool playing) {
    bool was = isPlaying();
    playing_ = playing;
    if (!was && isPlaying() && on_playing) on_playing();
}

void AudioPipeline::ended() {
    if (ended_) return;
    ended_ = true;
    if (on_end) on_end();
}

void AudioPipeline::failed(const std::string& text) {
    if (on_error) on_error(MediaError::make(MediaError::PlaybackFailed, "The audio cannot be played: " + text));
}

bool AudioPipeline::isAvailable(std::string* why) {
    bool ok = initialise();
    if (!ok && why) *why = initError;
    return ok;
}

bool AudioPipeline::hasSoundDevice() {
    static const bool found = [] {
        if (!initialise()) return false;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        bool any = false;
        if (gst_device_monitor_start(monitor)) {
            GList* devices = gst_device_monitor_get_devices(monitor);
            any = devices != nullptr;
            g_list_free_full(devices, gst_object_unref);
            gst_device_monitor_stop(monitor);
        }
        gst_object_unref(monitor);
        return any;
    }();
    return found;
}

void AudioPipeline::setSampleObserver(SampleObserver observer) {
    std::lock_guard lock(observerMu);
    sampleObserver = observer ? std::make_shared<SampleObserver>(std::move(observer)) : nullptr;
}

}  // namespace media
