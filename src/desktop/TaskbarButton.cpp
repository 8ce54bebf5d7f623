/*
 * Keeps an X11 window out of the taskbar by adding _NET_WM_STATE_SKIP_TASKBAR in two ways. It
 * writes the window's own _NET_WM_STATE property, and it sends the EWMH client message to the root
 * window. It does nothing on a platform other than X11, or when either atom cannot be interned.
 */
#include "TaskbarButton.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  // An error yields a null reply, read as XCB_ATOM_NONE; the reply is malloc'd, hence std::free.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::vector<xcb_atom_t> States(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
  std::vector<xcb_atom_t> states;
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (reply && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length comes in bytes; dividing by 4 gives the atom count.
    states.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return states;
}

}  // namespace

void DropTaskbarButton(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11)
    return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
    return;
  // On the window itself, which holds while no window manager runs and before it is mapped...
  std::vector<xcb_atom_t> states = States(connection, id, state);
  if (std::find(states.begin(), states.end(), skip) == states.end()) {
    states.push_back(skip);
    // Replace mode writes back the whole list with skip appended, so the states already set are
    // kept.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
  }
  // ...and asked of the window manager, which owns the state of a mapped window.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = state;
  // data32[2] stays 0: no second property is changed.
  message.data.data32[0] = 1;  // add
  message.data.data32[1] = skip;
  message.data.data32[3] = 1;  // from an application
  // The message goes to the first screen's root window.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Redirect and notify masks let the window manager, which selects them on the root, receive the
  // request.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests; flushing sends them now.
  xcb_flush(connection);
}
