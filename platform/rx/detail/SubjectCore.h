#pragma once

#include "base/Error.h"
#include "rx/Disposable.h"
#include "rx/Observer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace rx::detail {

// The shared state of the subjects: the registered observers, the replay
// buffer (none for a plain subject) and the end, once it has come.
template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    explicit SubjectCore(std::size_t bufferSize) : bufferSize_(bufferSize) {}

    void onNext(const T& value) {
        if (ended_) return;
        if (bufferSize_ > 0) {
            buffer_.push_back(value);
            if (buffer_.size() > bufferSize_) buffer_.pop_front();
        }
        // Observers added while delivering hear the next value only; those
        // removed meanwhile have stopped already and ignore it.
        auto targets = entries_;
        for (auto& e : targets) e.observer.onNext(value);
    }

    void onError(const base::ErrorPtr& error) {
        if (ended_) return;
        ended_ = true;
        error_ = error;
        auto targets = std::exchange(entries_, {});
        for (auto& e : targets) e.observer.onError(error);
    }

    void onCompleted() {
        if (ended_) return;
        ended_ = true;
        auto targets = std::exchange(entries_, {});
        for (auto& e : targets) e.observer.onCompleted();
    }

    // Replays the buffer, then the end if it has come, else registers.
    Disposable subscribe(Observer<T> o) {
        auto replay = buffer_;
        for (auto& v : replay) {
            if (o.isStopped()) return Disposable();
            o.onNext(v);
        }
        if (ended_) {
            if (error_)
                o.onError(error_);
            else
                o.onCompleted();
            return Disposable();
        }
        if (o.isStopped()) return Disposable();
        auto id = nextId_++;
        entries_.push_back(Entry{id, std::move(o)});
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        return Disposable::create([weak, id] {
            if (auto core = weak.lock()) std::erase_if(core->entries_, [id](const Entry& e) { return e.id == id; });
        });
    }

    bool hasObservers() const { return !entries_.empty(); }

private:
    struct Entry {
        std::uint64_t id;
        Observer<T> observer;
    };
    std::vector<Entry> entries_;
    std::deque<T> buffer_;
    std::size_t bufferSize_;
    std::uint64_t nextId_ = 1;
    bool ended_ = false;
    base::ErrorPtr error_;
};

}  // namespace rx::detail
