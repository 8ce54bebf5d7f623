/* Switches the pattern of PipeWire's test video source at run time:
 *
 *   camera-pattern NODE-NAME PATTERN     0: bars with a small box of snow, 1: full-frame snow
 *
 * The node's Props param is set through libpipewire itself; pw-cli and WirePlumber scripts send a
 * form that this source ignores. Exits 0 once the server has taken the change, 1 when no node of
 * that name exists, 2 on a usage or connection error. */
#include <pipewire/pipewire.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Kept on the stack of main and handed to every registry and core callback as their data pointer.
   node stays null until the first node with the wanted name is bound, and main sets status to 2
   before the loop, so a loop ended by anything other than the two success or not-found paths
   reports an error. */
struct switcher {
  struct pw_main_loop *loop;
  struct pw_core *core;
  struct pw_registry *registry;
  struct spa_hook registry_listener;
  struct spa_hook core_listener;
  struct pw_node *node;
  const char *name;
  int pattern;
  /* Sequence of the sync sent right after asking for the registry; its done event comes after the
     registry has announced every existing global. */
  int listed_seq;
  /* Sequence of the sync sent after the param is set; its done event means the server has handled
     the set_param. */
  int set_seq;
  int status;
};

/* Builds a Props object holding only patternType into a 256-byte stack buffer, sends it to the
   bound node, then asks for a sync so that on_done can tell when the server has taken it. */
static void set_pattern(struct switcher *s) {
  uint8_t buffer[256];
  struct spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
  struct spa_pod *props = spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props, SPA_PROP_patternType,
      SPA_POD_Int(s->pattern));
  pw_node_set_param(s->node, SPA_PARAM_Props, 0, props);
  s->set_seq = pw_core_sync(s->core, PW_ID_CORE, 0);
}

static void on_global(void *data, uint32_t id, uint32_t permissions, const char *type,
                      uint32_t version, const struct spa_dict *props) {
  struct switcher *s = data;
  const char *name;
  (void)permissions;
  (void)version;
  /* Only the first matching node is bound; once node is set, later globals are ignored, as are
     non-node globals and globals without properties. */
  if (s->node || strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props)
    return;
  name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
  if (!name || strcmp(name, s->name) != 0)
    return;
  /* Binding and setting happen in the same callback, so set_seq is always issued after listed_seq. */
  s->node = pw_registry_bind(s->registry, id, type, PW_VERSION_NODE, 0);
  set_pattern(s);
}

static const struct pw_registry_events registry_events = {
    PW_VERSION_REGISTRY_EVENTS,
    .global = on_global,
};

static void on_done(void *data, uint32_t id, int seq) {
  struct switcher *s = data;
  if (id != PW_ID_CORE)
    return;
  /* The listing sync came back and no node matched, so no node of that name exists: exit status 1.
     If a node was bound, this done is passed over and the loop waits for set_seq. */
  if (seq == s->listed_seq && !s->node) {
    fprintf(stderr, "camera-pattern: no node named %s\n", s->name);
    s->status = 1;
    pw_main_loop_quit(s->loop);
  } else if (s->node && seq == s->set_seq) {
    s->status = 0;
    pw_main_loop_quit(s->loop);
  }
}

/* Any error the core reports ends the loop with status 2, whether the node was found or not. */
static void on_error(void *data, uint32_t id, int seq, int res, const char *message) {
  struct switcher *s = data;
  (void)seq;
  (void)res;
  fprintf(stderr, "camera-pattern: error on object %u: %s\n", id, message);
  s->status = 2;
  pw_main_loop_quit(s->loop);
}

static const struct pw_core_events core_events = {
    PW_VERSION_CORE_EVENTS,
    .done = on_done,
    .error = on_error,
};

int main(int argc, char *argv[]) {
  /* Zero-initialised, so node, listed_seq and set_seq start at null and 0. */
  struct switcher s = {0};
  struct pw_context *context;
  /* Only the exact strings "0" and "1" get past this check, so atoi below can only give 0 or 1. */
  if (argc != 3 || (strcmp(argv[2], "0") != 0 && strcmp(argv[2], "1") != 0)) {
    fprintf(stderr, "usage: %s NODE-NAME 0|1\n", argv[0]);
    return 2;
  }
  s.name = argv[1];
  s.pattern = atoi(argv[2]);
  s.status = 2;

  pw_init(&argc, &argv);
  s.loop = pw_main_loop_new(NULL);
  context = pw_context_new(pw_main_loop_get_loop(s.loop), NULL, 0);
  s.core = pw_context_connect(context, NULL, 0);
  if (!s.core) {
    fprintf(stderr, "camera-pattern: cannot connect to PipeWire\n");
    return 2;
  }
  pw_core_add_listener(s.core, &s.core_listener, &core_events, &s);
  s.registry = pw_core_get_registry(s.core, PW_VERSION_REGISTRY, 0);
  pw_registry_add_listener(s.registry, &s.registry_listener, &registry_events, &s);
  /* The sync is requested after the registry listener is in place, so its done event follows the
     initial global announcements that on_global checks. */
  s.listed_seq = pw_core_sync(s.core, PW_ID_CORE, 0);
  pw_main_loop_run(s.loop);

  /* Proxies are destroyed before the core is disconnected, then the context and loop. */
  if (s.node)
    pw_proxy_destroy((struct pw_proxy *)s.node);
  pw_proxy_destroy((struct pw_proxy *)s.registry);
  pw_core_disconnect(s.core);
  pw_context_destroy(context);
  pw_main_loop_destroy(s.loop);
  pw_deinit();
  return s.status;
}
