#include "ui/people/secret_service_keeper.h"

#include <cstdlib>

#include <gio/gio.h>
#include <libsecret/secret.h>

#include "common/log.h"
#include "platform/file_system.h"

namespace {

constexpr int kBusTimeoutMs = 2000;

// Only the name and the attribute are set; the rest of the record is libsecret's own.
const SecretSchema kRegistrationSchema = {
    "org.vorn.RegistrationPassword",
    SECRET_SCHEMA_NONE,
    {{"program-folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

// Logs what went wrong (never a secret: the keyring's messages name no value) and frees it.
void Drop(GError* error, const char* what) {
  if (!error) return;
  LogDebug("Vorn: keyring: %s: %s\n", what, error->message);
  g_error_free(error);
}

// The program folder as the keyring's attribute (UTF-8); "" when it does not convert.
std::string FolderAttribute(const std::string& programDir) {
  std::string native;
  return platform::NativePath(programDir, native) ? native : std::string();
}

}  // namespace

bool SecretServiceRunning() {
  // Without an address there is no session bus; asking for one would launch a bus of its own.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    Drop(error, "no session bus");
    return false;
  }
  // A session bus that goes away must not end the program.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner",
                                                g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    Drop(error, "no answer from the session bus");
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned == TRUE;
}

bool SecretServiceKeeper::Keep(const std::string& password) {
  const std::string folder = FolderAttribute(programDir_);
  if (folder.empty() || !SecretServiceRunning()) return false;
  SecretValue* value =
      secret_value_new(password.data(), static_cast<gssize>(password.size()), "application/octet-stream");
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_binary_sync(&kRegistrationSchema, SECRET_COLLECTION_SESSION, "Vorn registration", value,
                                        nullptr, &error, "program-folder", folder.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored) Drop(error, "the password was not kept");
  return stored == TRUE;
}

bool SecretServiceKeeper::Take(std::string& password) {
  const std::string folder = FolderAttribute(programDir_);
  if (folder.empty() || !SecretServiceRunning()) return false;
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(&kRegistrationSchema, nullptr, &error, "program-folder",
                                                          folder.c_str(), nullptr);
  if (!value) {
    Drop(error, "no kept password");
    return false;
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  password.assign(bytes, length);
  secret_value_unref(value);
  // Taken once: it goes from the keyring now.
  secret_password_clear_sync(&kRegistrationSchema, nullptr, &error, "program-folder", folder.c_str(), nullptr);
  Drop(error, "the kept password was not removed");
  return true;
}
