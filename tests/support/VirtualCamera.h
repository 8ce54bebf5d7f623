#pragma once

// Switches the virtual camera that the test runs against (PIPEWIRE_RUNTIME_DIR) between its
// still picture and full-frame snow. False when the switch failed.
bool ShowSnow(bool snow);

enum class Camera { First, Second };
// Plugs the virtual camera in or pulls it out (its node made or removed). False when that failed.
// The second camera ("Lorvex Second Camera PipeWire") is not there until a test plugs it.
bool PlugCamera(bool plugged, Camera camera = Camera::First);
// Stops the camera's D-Bus, PipeWire and WirePlumber, or starts them afresh (the camera's
// folder made anew). False when that failed.
bool RunCameraDaemons(bool running);
