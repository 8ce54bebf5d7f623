/*
 * Defines a GTlsDatabase subclass that hands every chain to verify to a CertificateCheck, together
 * with the source element the check is told about. NewCameraTlsDatabase makes the object, takes
 * ownership of the check and sets a weak reference to the source; Finalize deletes the check and
 * clears that reference when the database's last reference goes.
 */
#include "CameraTlsDatabase.h"

#include <gio/gio.h>

#include "CertificateCheck.h"

namespace {

struct CameraTlsDatabase {
  // The parent instance must be the first field so that GObject casts between the two structs
  // hold.
  GTlsDatabase parent;
  CertificateCheck* check;
  GWeakRef source;
};

struct CameraTlsDatabaseClass {
  GTlsDatabaseClass parent;
};

G_DEFINE_TYPE(CameraTlsDatabase, camera_tls_database, G_TYPE_TLS_DATABASE)

CameraTlsDatabase* Self(gpointer object) {
  return reinterpret_cast<CameraTlsDatabase*>(object);
}

GTlsCertificateFlags VerifyChain(GTlsDatabase* database, GTlsCertificate* chain, const gchar*,
                                 GSocketConnectable*, GTlsInteraction*, GTlsDatabaseVerifyFlags,
                                 GCancellable*, GError**) {
  CameraTlsDatabase* self = Self(database);
  // g_weak_ref_get gives a strong reference, or null once the source is gone; the check then gets
  // null, and the reference is dropped after it.
  auto* source = static_cast<GstElement*>(g_weak_ref_get(&self->source));
  const bool accepted = self->check->Accept(chain, source);
  if (source)
    gst_object_unref(source);
  // Any refusal is reported as an unknown CA; no flags means the chain is accepted.
  return accepted ? G_TLS_CERTIFICATE_NO_FLAGS : G_TLS_CERTIFICATE_UNKNOWN_CA;
}

void Finalize(GObject* object) {
  CameraTlsDatabase* self = Self(object);
  delete self->check;
  g_weak_ref_clear(&self->source);
  // Chains up so the parent class frees its own part.
  G_OBJECT_CLASS(camera_tls_database_parent_class)->finalize(object);
}

void camera_tls_database_class_init(CameraTlsDatabaseClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
  G_TLS_DATABASE_CLASS(type)->verify_chain = VerifyChain;
}

void camera_tls_database_init(CameraTlsDatabase* self) {
  self->check = nullptr;
  g_weak_ref_init(&self->source, nullptr);
}

}  // namespace

GTlsDatabase* NewCameraTlsDatabase(std::unique_ptr<CertificateCheck> check, GstElement* source) {
  auto* database = static_cast<CameraTlsDatabase*>(g_object_new(camera_tls_database_get_type(), nullptr));
  // The database owns the check from here until Finalize deletes it.
  database->check = check.release();
  g_weak_ref_set(&database->source, source);
  return G_TLS_DATABASE(database);
}
