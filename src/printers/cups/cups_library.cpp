// libcups, opened when a CUPS printer is first asked about rather than when the program starts.
//
// The library brings its TLS, Kerberos and DNS-SD libraries with it, a score of them: mapped and bound at
// every start they took a fifth of the time and of the memory of printing a text to a PDF file, which
// asks nothing of CUPS. The functions that the CUPS driver and the tests call are defined here under
// their own names and pass each call on to the library, which is opened at the first of them. Without
// the library, each answers as libcups answers when no server can be reached, and the last error says
// why.
#include <cups/cups.h>
#include <dlfcn.h>

#include <cerrno>
#include <string>

namespace {

// The CUPS 2 library by its soname, as every release of CUPS 2 installs it.
constexpr const char* kCupsLibrary = "libcups.so.2";

struct Library {
  void* handle = nullptr;
  std::string failure;
};

const Library& Opened() {
  static const Library library = [] {
    Library opened;
    opened.handle = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (opened.handle == nullptr) {
      const char* why = ::dlerror();
      opened.failure = std::string("the CUPS library cannot be opened: ") + (why != nullptr ? why : kCupsLibrary);
    }
    return opened;
  }();
  return library;
}

template <typename Function>
Function* Resolve(const char* name) {
  const Library& library = Opened();
  return library.handle != nullptr ? reinterpret_cast<Function*>(::dlsym(library.handle, name)) : nullptr;
}

}  // namespace

// Passes a call on to the library's function of the same name, or gives failure without it.
#define QUIRA_CUPS_CALL(name, failure, ...)                     \
  static auto* const function = Resolve<decltype(name)>(#name); \
  if (function == nullptr) return failure;                      \
  return function(__VA_ARGS__)

// The same for a function that gives nothing.
#define QUIRA_CUPS_CALL_VOID(name, ...)                         \
  static auto* const function = Resolve<decltype(name)>(#name); \
  if (function != nullptr) function(__VA_ARGS__)

extern "C" {

const char* cupsLastErrorString(void) {
  static auto* const function = Resolve<decltype(cupsLastErrorString)>("cupsLastErrorString");
  if (function == nullptr) return Opened().failure.c_str();
  return function();
}

// Where the library cannot be opened, the server is the local scheduler's usual socket, so that what is
// reported names a place a person knows.
const char* cupsServer(void) {
  QUIRA_CUPS_CALL(cupsServer, "/run/cups/cups.sock");
}
int ippPort(void) {
  QUIRA_CUPS_CALL(ippPort, 631);
}
const char* cupsUser(void) {
  QUIRA_CUPS_CALL(cupsUser, "");
}
http_encryption_t cupsEncryption(void) {
  QUIRA_CUPS_CALL(cupsEncryption, HTTP_ENCRYPTION_IF_REQUESTED);
}

// Connections.
http_addrlist_t* httpAddrGetList(const char* hostname, int family, const char* service) {
  QUIRA_CUPS_CALL(httpAddrGetList, nullptr, hostname, family, service);
}
void httpAddrFreeList(http_addrlist_t* addrlist) {
  QUIRA_CUPS_CALL_VOID(httpAddrFreeList, addrlist);
}
int httpAddrLength(const http_addr_t* addr) {
  QUIRA_CUPS_CALL(httpAddrLength, 0, addr);
}
http_t* httpConnect2(const char* host, int port, http_addrlist_t* addrlist, int family, http_encryption_t encryption,
                     int blocking, int msec, int* cancel) {
  QUIRA_CUPS_CALL(httpConnect2, nullptr, host, port, addrlist, family, encryption, blocking, msec, cancel);
}
void httpClose(http_t* http) {
  QUIRA_CUPS_CALL_VOID(httpClose, http);
}
int httpError(http_t* http) {
  QUIRA_CUPS_CALL(httpError, EIO, http);
}
int httpGetFd(http_t* http) {
  QUIRA_CUPS_CALL(httpGetFd, -1, http);
}
void httpSetTimeout(http_t* http, double timeout, http_timeout_cb_t cb, void* user_data) {
  QUIRA_CUPS_CALL_VOID(httpSetTimeout, http, timeout, cb, user_data);
}

// Destinations and their options.
int cupsGetDests2(http_t* http, cups_dest_t** dests) {
  if (dests != nullptr) *dests = nullptr;
  QUIRA_CUPS_CALL(cupsGetDests2, 0, http, dests);
}
cups_dest_t* cupsGetDest(const char* name, const char* instance, int num_dests, cups_dest_t* dests) {
  QUIRA_CUPS_CALL(cupsGetDest, nullptr, name, instance, num_dests, dests);
}
int cupsCopyDest(cups_dest_t* dest, int num_dests, cups_dest_t** dests) {
  QUIRA_CUPS_CALL(cupsCopyDest, num_dests, dest, num_dests, dests);
}
void cupsFreeDests(int num_dests, cups_dest_t* dests) {
  QUIRA_CUPS_CALL_VOID(cupsFreeDests, num_dests, dests);
}
int cupsAddOption(const char* name, const char* value, int num_options, cups_option_t** options) {
  QUIRA_CUPS_CALL(cupsAddOption, num_options, name, value, num_options, options);
}
const char* cupsGetOption(const char* name, int num_options, cups_option_t* options) {
  QUIRA_CUPS_CALL(cupsGetOption, nullptr, name, num_options, options);
}
void cupsFreeOptions(int num_options, cups_option_t* options) {
  QUIRA_CUPS_CALL_VOID(cupsFreeOptions, num_options, options);
}
cups_dinfo_t* cupsCopyDestInfo(http_t* http, cups_dest_t* dest) {
  QUIRA_CUPS_CALL(cupsCopyDestInfo, nullptr, http, dest);
}
void cupsFreeDestInfo(cups_dinfo_t* dinfo) {
  QUIRA_CUPS_CALL_VOID(cupsFreeDestInfo, dinfo);
}
int cupsCheckDestSupported(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const char* option, const char* value) {
  QUIRA_CUPS_CALL(cupsCheckDestSupported, 0, http, dest, info, option, value);
}
ipp_attribute_t* cupsFindDestDefault(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* option) {
  QUIRA_CUPS_CALL(cupsFindDestDefault, nullptr, http, dest, dinfo, option);
}
ipp_attribute_t* cupsFindDestReady(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* option) {
  QUIRA_CUPS_CALL(cupsFindDestReady, nullptr, http, dest, dinfo, option);
}
ipp_attribute_t* cupsFindDestSupported(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* option) {
  QUIRA_CUPS_CALL(cupsFindDestSupported, nullptr, http, dest, dinfo, option);
}
int cupsGetDestMediaByName(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, const char* media, unsigned flags,
                           cups_size_t* size) {
  QUIRA_CUPS_CALL(cupsGetDestMediaByName, 0, http, dest, dinfo, media, flags, size);
}
int cupsGetDestMediaDefault(http_t* http, cups_dest_t* dest, cups_dinfo_t* dinfo, unsigned flags, cups_size_t* size) {
  QUIRA_CUPS_CALL(cupsGetDestMediaDefault, 0, http, dest, dinfo, flags, size);
}

// Media by their names and sizes.
pwg_media_t* pwgMediaForLegacy(const char* legacy) {
  QUIRA_CUPS_CALL(pwgMediaForLegacy, nullptr, legacy);
}
pwg_media_t* pwgMediaForPPD(const char* ppd) {
  QUIRA_CUPS_CALL(pwgMediaForPPD, nullptr, ppd);
}
pwg_media_t* pwgMediaForPWG(const char* pwg) {
  QUIRA_CUPS_CALL(pwgMediaForPWG, nullptr, pwg);
}
pwg_media_t* pwgMediaForSize(int width, int length) {
  QUIRA_CUPS_CALL(pwgMediaForSize, nullptr, width, length);
}

// Jobs.
ipp_status_t cupsCreateDestJob(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int* job_id, const char* title,
                               int num_options, cups_option_t* options) {
  QUIRA_CUPS_CALL(cupsCreateDestJob, IPP_STATUS_ERROR_INTERNAL, http, dest, info, job_id, title, num_options, options);
}
http_status_t cupsStartDestDocument(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, int job_id,
                                    const char* docname, const char* format, int num_options, cups_option_t* options,
                                    int last_document) {
  QUIRA_CUPS_CALL(cupsStartDestDocument, HTTP_STATUS_ERROR, http, dest, info, job_id, docname, format, num_options,
                  options, last_document);
}
http_status_t cupsWriteRequestData(http_t* http, const char* buffer, size_t length) {
  QUIRA_CUPS_CALL(cupsWriteRequestData, HTTP_STATUS_ERROR, http, buffer, length);
}
ipp_status_t cupsFinishDestDocument(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  QUIRA_CUPS_CALL(cupsFinishDestDocument, IPP_STATUS_ERROR_INTERNAL, http, dest, info);
}
ipp_status_t cupsCancelDestJob(http_t* http, cups_dest_t* dest, int job_id) {
  QUIRA_CUPS_CALL(cupsCancelDestJob, IPP_STATUS_ERROR_INTERNAL, http, dest, job_id);
}

// Requests.
ipp_t* ippNewRequest(ipp_op_t op) {
  QUIRA_CUPS_CALL(ippNewRequest, nullptr, op);
}
ipp_t* cupsDoRequest(http_t* http, ipp_t* request, const char* resource) {
  QUIRA_CUPS_CALL(cupsDoRequest, nullptr, http, request, resource);
}
void ippDelete(ipp_t* ipp) {
  QUIRA_CUPS_CALL_VOID(ippDelete, ipp);
}
ipp_status_t ippGetStatusCode(ipp_t* ipp) {
  QUIRA_CUPS_CALL(ippGetStatusCode, IPP_STATUS_ERROR_INTERNAL, ipp);
}
ipp_attribute_t* ippAddInteger(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, int value) {
  QUIRA_CUPS_CALL(ippAddInteger, nullptr, ipp, group, value_tag, name, value);
}
ipp_attribute_t* ippAddString(ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, const char* language,
                              const char* value) {
  QUIRA_CUPS_CALL(ippAddString, nullptr, ipp, group, value_tag, name, language, value);
}
ipp_attribute_t* ippFindAttribute(ipp_t* ipp, const char* name, ipp_tag_t value_tag) {
  QUIRA_CUPS_CALL(ippFindAttribute, nullptr, ipp, name, value_tag);
}
int ippGetCount(ipp_attribute_t* attr) {
  QUIRA_CUPS_CALL(ippGetCount, 0, attr);
}
int ippGetInteger(ipp_attribute_t* attr, int element) {
  QUIRA_CUPS_CALL(ippGetInteger, 0, attr, element);
}
int ippGetRange(ipp_attribute_t* attr, int element, int* upper) {
  QUIRA_CUPS_CALL(ippGetRange, 0, attr, element, upper);
}
int ippGetResolution(ipp_attribute_t* attr, int element, int* yres, ipp_res_t* units) {
  QUIRA_CUPS_CALL(ippGetResolution, 0, attr, element, yres, units);
}
const char* ippGetString(ipp_attribute_t* attr, int element, const char** language) {
  QUIRA_CUPS_CALL(ippGetString, nullptr, attr, element, language);
}

}  // extern "C"
