#pragma once

#include <glib-object.h>

#include <utility>

namespace shell::glib {

// Holds one reference to a GObject. Taking an object sinks a floating reference, so a
// widget that never reaches a container is still freed.
template <typename T>
class GObjectRef {
public:
    GObjectRef() = default;
    explicit GObjectRef(T* object)
        : object_(object ? static_cast<T*>(g_object_ref_sink(object)) : nullptr) {}
    GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef() {
        if (object_) g_object_unref(object_);
    }

    // For a reference the caller already owns (a "transfer full" result).
    static GObjectRef adopt(T* object) {
        GObjectRef ref;
        ref.object_ = object;
        return ref;
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace shell::glib
