#pragma once

#include <glib-object.h>

#include <memory>

namespace shell::glib {

// Connects a handler whose user data is a share of `data`, and returns its id. The share is
// released when the handler is disconnected, at the latest when the instance is disposed, so
// the data lives exactly as long as some handler can still see it.
template <typename Data>
gulong connect_shared(gpointer instance, const char* signal, GCallback handler,
                      const std::shared_ptr<Data>& data) {
    return g_signal_connect_data(
        instance, signal, handler, new std::shared_ptr<Data>(data),
        [](gpointer share, GClosure*) { delete static_cast<std::shared_ptr<Data>*>(share); },
        GConnectFlags{});
}

// The data behind the user data of a handler connected by connect_shared.
template <typename Data>
Data& shared_data(gpointer share) {
    return **static_cast<std::shared_ptr<Data>*>(share);
}

}  // namespace shell::glib
