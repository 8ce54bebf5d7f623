#pragma once

#include <glib.h>
#include <memory>

// The user data of a GStreamer callback that keeps a shared object alive: each callback holds a
// reference of its own, dropped when GStreamer drops the callback.
template <typename Shared>
gpointer NewCallbackReference(const std::shared_ptr<Shared>& shared) {
  return new std::shared_ptr<Shared>(shared);
}

template <typename Shared>
void DropCallbackReference(gpointer reference) {
  delete static_cast<std::shared_ptr<Shared>*>(reference);
}

template <typename Shared>
Shared& CallbackReferenced(gpointer reference) {
  return **static_cast<std::shared_ptr<Shared>*>(reference);
}
