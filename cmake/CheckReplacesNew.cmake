# Checks zv_replaced_operator (ReplacesNew.cmake), which makes configuring fail for a test
# program that replaces the global operator new or delete without saying so, on sources that
# replace them in every way C++ allows and on sources that only use them.
# cmake -DWORK_DIR=<scratch folder> -P CheckReplacesNew.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/ReplacesNew.cmake)
if(NOT DEFINED WORK_DIR)
  message(FATAL_ERROR "CheckReplacesNew: WORK_DIR is not set")
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")
set(n 0)
# expect(REPLACES|USES <source>)
function(expect kind source)
  math(EXPR n "${n} + 1")
  set(n ${n} PARENT_SCOPE)
  set(file ${WORK_DIR}/case${n}.cpp)
  file(WRITE ${file} "#include <cstdlib>\n#include <new>\n${source}\n")
  zv_replaced_operator(${file} found)
  if((kind STREQUAL "REPLACES") AND (found STREQUAL ""))
    set(failures "${failures}\nnot found, case ${n}:\n${source}" PARENT_SCOPE)
  elseif((kind STREQUAL "USES") AND (NOT found STREQUAL ""))
    set(failures "${failures}\nfalse alarm (${found}), case ${n}:\n${source}" PARENT_SCOPE)
  endif()
endfunction()

expect(REPLACES [==[void* operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void *operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void * operator new (std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[
void*
operator new(std::size_t n)
{
    return std::malloc(n);
}]==])
expect(REPLACES [==[[[gnu::noinline]] void* operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[[[nodiscard]]
[[gnu::noinline]] void*
operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void* __attribute__((noinline)) operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void* operator new[](std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void* operator new [] (std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n); }]==])
expect(REPLACES [==[void* operator new(std::size_t n, std::align_val_t a) { return std::aligned_alloc(std::size_t(a), n); }]==])
expect(REPLACES [==[void* ::operator new(std::size_t n) { return std::malloc(n); }]==])
expect(REPLACES [==[auto operator new(std::size_t n) -> void* { return std::malloc(n); }]==])
expect(REPLACES [==[void operator delete(void* p) noexcept { std::free(p); }]==])
expect(REPLACES [==[[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }]==])
expect(REPLACES [==[void operator delete(void* p, std::size_t) noexcept { std::free(p); }]==])
expect(REPLACES [==[void operator delete[](void* p) noexcept { std::free(p); }]==])
expect(REPLACES [==[void
operator delete[](void* p,
                  std::size_t) noexcept(true)
{
    std::free(p);
}]==])
expect(REPLACES [==[
// Counts what it holds.
static int held = 0;
void* Take(std::size_t n) { return std::malloc(n); } void* operator new(std::size_t n) { ++held; return Take(n); }]==])

expect(USES [==[void* Take(std::size_t n) { return ::operator new(n); }]==])
expect(USES [==[void* Take(std::size_t n) { void* p = ::operator new(n); return p; }]==])
expect(USES [==[void Give(void* p) { ::operator delete(p); }]==])
expect(USES [==[void Give(void* p) { operator delete[](p); }]==])
expect(USES [==[struct T { int v; }; void Build(void* p) { new (p) T{1}; }]==])
expect(USES [==[struct T { int v; }; T* Build() { return new T{1}; } void Drop(T* t) { delete t; }]==])
expect(USES [==[auto Take(std::size_t n) { return static_cast<char*>(::operator new(n)); }]==])
expect(USES [==[void Take(std::size_t n) { (void)::operator new(n); }]==])
expect(USES [==[void* operator new(std::size_t n);]==])
expect(USES [==[struct Pool { static void* operator new(std::size_t n) { return std::malloc(n); } };]==])
expect(USES [==[struct Pool { static void* operator new(std::size_t n); };
void* Pool::operator new(std::size_t n) { return std::malloc(n); }
void Pool::operator delete(void* p) { std::free(p); }]==])
expect(USES [==[// void* operator new(std::size_t n) { return std::malloc(n); }
/* void operator delete(void* p) noexcept { std::free(p); } */
int Answer() { return 42; }]==])

if(failures)
  message(FATAL_ERROR "CheckReplacesNew:${failures}")
endif()
message(STATUS "CheckReplacesNew: ${n} cases")
