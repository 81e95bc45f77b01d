/*
 * Turns each row of the wrapper table into a BridgeBinding method that calls the bridge export of
 * the same name. A wrapper hands its row and a lambda to Forward, which asks Reach for the address
 * and then runs the lambda or picks a fallback result.
 */
#include "ui/link/bridge_binding.h"

#include <type_traits>
#include <utility>

#include "bridge/api/bridge_exports.h"
#include "common/gbk_text.h"

namespace {

constexpr char kMissingExportCaption[] = "warning";

// What a wrapper returns when its export is missing.
template <class Result>
Result MissingResult() {
  // -6 keeps a missing export apart from the -7 that the CommunicateWithVornSvr row gives for an
  // unloaded library.
  if constexpr (std::is_same_v<Result, int32_t>) {
    return -6;
  } else {
    return Result{};
  }
}

// The numbers of user ids, as the exports take them.
std::list<uint32_t> UserIdNumbers(const std::list<UserId>& ids) {
  std::list<uint32_t> numbers;
  for (const UserId id : ids) numbers.push_back(id.value());
  return numbers;
}

// A temporary as the reference an export takes; it lives until the export's call has returned.
template <class T>
T& Held(T&& value) {
  return value;
}

}  // namespace

BridgeBinding::BridgeBinding(std::string libraryFolder, MessageBoxSink& boxes)
    : libraryFolder_(std::move(libraryFolder)), boxes_(boxes) {}

BridgeBinding::~BridgeBinding() { FreeBridgeLibrary(); }

bool BridgeBinding::LoadBridgeLibrary() {
  return module_.LoadOrTell(libraryFolder_, kBridgeLibraryFile, boxes_, GBK("警告"),
                            MissingLibraryText(GBK("找不到后台连接的动态库，请与作者联系:")));
}

bool BridgeBinding::FreeBridgeLibrary() {
  if (module_.IsLoaded()) {
    // The exit call is itself looked up in the module, so it must come before Free.
    BridgeSetExit();
    module_.Free();
  }
  return true;
}

void* BridgeBinding::Reach(const Row& row, bool& missing) {
  missing = false;
  // missing is still false here, so a closed gate yields the row's not-loaded result.
  if (row.gate == kLoggedIn && !loggedIn_.load()) return nullptr;
  if (!module_.IsLoaded()) return nullptr;
  // Looked up at every call: the address is never kept.
  void* function = module_.Find<void>(row.name);
  if (function == nullptr) {
    missing = true;
    boxes_.ShowPlainBox(kMissingExportCaption, row.missingText != kNamedText
                                                   ? std::string(row.missingText)
                                                   : std::string(row.name) + " Function can not be found in dll");
  }
  return function;
}

template <class Result, class Function, class Call>
Result BridgeBinding::Forward(const Row& row, NotLoaded<Result> notLoaded, Call&& call) {
  bool missing = false;
  auto* function = reinterpret_cast<Function*>(Reach(row, missing));
  if constexpr (std::is_void_v<Result>) {
    if (function != nullptr) call(function);
  } else {
    // For a null address, missing picks the result: BridgeStopService returns true when the
    // library is not loaded, but false when only the export is absent.
    if (function == nullptr) return missing ? MissingResult<Result>() : notLoaded.value;
    if constexpr (std::is_void_v<std::invoke_result_t<Call, Function*>>) {
      call(function);
      return true;
    } else {
      return call(function);
    }
  }
}

// decltype only reads the declared signature, so the export is not called or linked by it. The
// arguments sit inside the lambda and are evaluated only once the export is found.
#define VORN_BRIDGE_DEFINE(name, Result, notLoaded, missing, gate, parameters, arguments)     \
  Result BridgeBinding::Bridge##name parameters {                                             \
    static constexpr Row row{#name, missing, gate};                                           \
    using Function = decltype(::name);                                                        \
    return Forward<Result, Function>(row, NotLoaded<Result> notLoaded,                        \
                                     [&](Function* function) { return function arguments; }); \
  }
VORN_BRIDGE_WRAPPERS(VORN_BRIDGE_DEFINE)
#undef VORN_BRIDGE_DEFINE
