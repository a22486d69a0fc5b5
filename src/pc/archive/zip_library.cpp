// The libzip calls the archive code makes, each handed on to the library loaded with
// dlopen, so that no program of ours links libzip and maps it (and libcrypto) at start.
#include "pc/archive/zip_library.h"

#include <zip.h>

#include "pc/library_call.h"

// Each libzip call the archive code makes, loaded by name here and handed on below. No
// program links libzip, so a call missing here fails the reader's link.
// clang-format off
#define ZORAVEL_ZIP_CALLS(X) \
  X(zip_close) X(zip_delete) X(zip_discard) X(zip_error_code_system) \
  X(zip_error_code_zip) X(zip_error_fini) X(zip_error_init) X(zip_error_init_with_code) \
  X(zip_error_set) X(zip_error_system_type) X(zip_error_to_data) X(zip_fclose) \
  X(zip_file_add) X(zip_file_get_error) X(zip_file_get_external_attributes) \
  X(zip_file_replace) X(zip_fopen_index) X(zip_fread) X(zip_get_error) X(zip_get_name) \
  X(zip_get_num_entries) X(zip_name_locate) X(zip_open) X(zip_open_from_source) \
  X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_filep) \
  X(zip_source_free) X(zip_source_function_create) X(zip_stat) X(zip_stat_index) \
  X(zip_stat_init)
// clang-format on

namespace pc::archive::detail {
namespace {

struct Calls {
#define ZORAVEL_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
  ZORAVEL_ZIP_CALLS(ZORAVEL_ZIP_MEMBER)
#undef ZORAVEL_ZIP_MEMBER
  bool loaded = false;
};

// Kept loaded for the rest of the process (a job's process ends with its job).
Calls load() {
  Calls calls;
  calls.loaded = pc::loadLibrary(ZORAVEL_LIBZIP_SONAME, [&](void* handle) {
    bool all = true;
#define ZORAVEL_ZIP_FIND(name) all = pc::findCall(handle, #name, calls.name) && all;
    ZORAVEL_ZIP_CALLS(ZORAVEL_ZIP_FIND)
#undef ZORAVEL_ZIP_FIND
    return all;
  });
  return calls;
}

const Calls& loadedCalls() {
  static const Calls calls = load();
  return calls;
}

// Only reached once zipLibraryLoaded() said yes: the jobs check it before they start.
const Calls& calls() {
  return pc::checkedCalls(loadedCalls(), ZORAVEL_LIBZIP_SONAME);
}

}  // namespace

bool zipLibraryLoaded() {
  return loadedCalls().loaded;
}

}  // namespace pc::archive::detail

using pc::archive::detail::calls;

extern "C" {

int zip_error_code_zip(const zip_error_t* a) {
  return calls().zip_error_code_zip(a);
}

zip_int64_t zip_get_num_entries(zip_t* a, zip_flags_t b) {
  return calls().zip_get_num_entries(a, b);
}

zip_error_t* zip_get_error(zip_t* a) {
  return calls().zip_get_error(a);
}

void zip_error_fini(zip_error_t* a) {
  calls().zip_error_fini(a);
}

void zip_stat_init(zip_stat_t* a) {
  calls().zip_stat_init(a);
}

void zip_source_free(zip_source_t* a) {
  calls().zip_source_free(a);
}

const char* zip_get_name(zip_t* a, zip_uint64_t b, zip_flags_t c) {
  return calls().zip_get_name(a, b, c);
}

int zip_stat_index(zip_t* a, zip_uint64_t b, zip_flags_t c, zip_stat_t* d) {
  return calls().zip_stat_index(a, b, c, d);
}

zip_int64_t zip_file_add(zip_t* a, const char* b, zip_source_t* c, zip_flags_t d) {
  return calls().zip_file_add(a, b, c, d);
}

int zip_fclose(zip_file_t* a) {
  return calls().zip_fclose(a);
}

void zip_error_set(zip_error_t* a, int b, int c) {
  calls().zip_error_set(a, b, c);
}

void zip_error_init(zip_error_t* a) {
  calls().zip_error_init(a);
}

int zip_error_code_system(const zip_error_t* a) {
  return calls().zip_error_code_system(a);
}

int zip_stat(zip_t* a, const char* b, zip_flags_t c, zip_stat_t* d) {
  return calls().zip_stat(a, b, c, d);
}

zip_source_t* zip_source_function_create(zip_source_callback a, void* b, zip_error_t* c) {
  return calls().zip_source_function_create(a, b, c);
}

zip_source_t* zip_source_filep(zip_t* a, FILE* b, zip_uint64_t c, zip_int64_t d) {
  return calls().zip_source_filep(a, b, c, d);
}

zip_source_t* zip_source_buffer(zip_t* a, const void* b, zip_uint64_t c, int d) {
  return calls().zip_source_buffer(a, b, c, d);
}

int zip_set_file_compression(zip_t* a, zip_uint64_t b, zip_int32_t c, zip_uint32_t d) {
  return calls().zip_set_file_compression(a, b, c, d);
}

zip_t* zip_open_from_source(zip_source_t* a, int b, zip_error_t* c) {
  return calls().zip_open_from_source(a, b, c);
}

zip_t* zip_open(const char* a, int b, int* c) {
  return calls().zip_open(a, b, c);
}

zip_int64_t zip_name_locate(zip_t* a, const char* b, zip_flags_t c) {
  return calls().zip_name_locate(a, b, c);
}

zip_int64_t zip_fread(zip_file_t* a, void* b, zip_uint64_t c) {
  return calls().zip_fread(a, b, c);
}

zip_file_t* zip_fopen_index(zip_t* a, zip_uint64_t b, zip_flags_t c) {
  return calls().zip_fopen_index(a, b, c);
}

int zip_file_replace(zip_t* a, zip_uint64_t b, zip_source_t* c, zip_flags_t d) {
  return calls().zip_file_replace(a, b, c, d);
}

int zip_file_get_external_attributes(zip_t* a, zip_uint64_t b, zip_flags_t c, zip_uint8_t* d,
                                     zip_uint32_t* e) {
  return calls().zip_file_get_external_attributes(a, b, c, d, e);
}

zip_error_t* zip_file_get_error(zip_file_t* a) {
  return calls().zip_file_get_error(a);
}

zip_int64_t zip_error_to_data(const zip_error_t* a, void* b, zip_uint64_t c) {
  return calls().zip_error_to_data(a, b, c);
}

int zip_error_system_type(const zip_error_t* a) {
  return calls().zip_error_system_type(a);
}

void zip_error_init_with_code(zip_error_t* a, int b) {
  calls().zip_error_init_with_code(a, b);
}

void zip_discard(zip_t* a) {
  calls().zip_discard(a);
}

int zip_delete(zip_t* a, zip_uint64_t b) {
  return calls().zip_delete(a, b);
}

int zip_close(zip_t* a) {
  return calls().zip_close(a);
}
}  // extern "C"
