#pragma once

// Switches the virtual camera that the test runs against (PIPEWIRE_RUNTIME_DIR) between its
// still picture and full-frame snow. False when the switch failed.
bool ShowSnow(bool snow);
// Plugs the virtual camera in or pulls it out (its node made or removed). False when that failed.
bool PlugCamera(bool plugged);
