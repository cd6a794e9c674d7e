#include "thread/diagnostics/stack_dump.h"

#include <array>
#include <atomic>
#include <mutex>

#include <absl/debugging/symbolize.h>
#include <fcntl.h>
#include <unistd.h>

#include "thread/diagnostics/raw_printer.h"
#include "thread/diagnostics/stack_trace.h"
#include "thread/threads/live_thread.h"
#include "thread/threads/options.h"
#include "util/string_view.h"

namespace {

using base::TKVx_RawPrinter;
using TextBuffer = std::array<char, 2048>;

constexpr size_t kLineLimit = 80;
constexpr int64_t kKiB = 1024;

std::atomic_flag shared_print_buf_taken;
TextBuffer shared_print_buf;
std::atomic<int64_t (*)()> gil_holder_lookup = nullptr;
std::atomic<base::StackDumpHook> stack_dump_hook = nullptr;

struct PrintContext {
  ThreadStackWriter& writer;
  TextBuffer& buffer;
  bool raw = true;
  bool signal_safe = false;
};

template <size_t kCapacity, typename... Args>
void WriteFormatted(ThreadStackWriter& writer, const absl::FormatSpec<Args...>& format, const Args&... args) {
  std::array<char, kCapacity> buffer;
  TKVx_RawPrinter printer(buffer);
  printer.Printf(format, args...);
  writer.Write(printer.text());
}

void PrintState(TKVx_RawPrinter& printer, const LiveThread& entry, const StackTrace& trace, bool wait_for_notes) {
  if (const int64_t size = trace.stack_size / kKiB, usage = trace.stack_usage / kKiB; size != 0 && usage != 0) {
    printer.Printf("stack used: %d KiB of %d KiB\n", usage, size);
  } else if (size != 0) {
    printer.Printf("stack used: ? of %d KiB\n", size);
  }
  if (trace.fiber_name.front() != '\0') printer.Printf("fiber_name: %s\n", trace.fiber_name.data());
  if (trace.status.front() != '\0') printer.Printf("status: %s\n", trace.status.data());
  if (trace.notes_version != entry.notes_version()) {
    printer.Printf(
        "(WARNING: Thread notes may be out of date with stack trace. Keep a note for as long as the work it "
        "describes.)\n");
  }
  entry.ForEachNote([&](std::string_view note) { printer.Printf("note: %s\n", util::ToAbsl(note)); }, wait_for_notes);
}

void PrintRawFrames(TKVx_RawPrinter& printer, std::span<void* const> frames) {
  constexpr absl::string_view kIndent = "     ";
  size_t column = 0;
  for (void* pc : frames) {
    char text[50];
    const size_t length = absl::SNPrintF(text, sizeof text, " %p", pc);
    if (column == 0 || column + length >= kLineLimit) {
      printer.Printf("%s%s", column == 0 ? "" : "\n", kIndent);
      column = kIndent.size();
    }
    printer.Printf("%s", text);
    column += length;
  }
  if (column != 0) printer.Printf("\n");
}

void PrintCreator(TKVx_RawPrinter& printer, const LiveThread& entry, const char* indent) {
  if (entry.creator_stack().empty()) return;
  printer.Printf("%screator:", indent);
  for (void* pc : entry.creator_stack()) printer.Printf(" %p", pc);
  printer.Printf("\n");
}

void PrintStackTrace(const PrintContext& context, const LiveThread& entry, const StackTrace* trace) {
  TKVx_RawPrinter printer(context.buffer);
  printer.Printf("--- Thread %lx (name: %s) stack: ---\n", entry.pthread(), entry.name());
  if (trace != nullptr) {
    PrintState(printer, entry, *trace, !context.signal_safe);
  } else {
    printer.Printf("status: could not fetch stack trace\n");
  }

  const auto frames = trace ? trace->frames() : std::span<void* const>();
  if (context.raw) {
    PrintRawFrames(printer, frames);
    PrintCreator(printer, entry, "      ");
  } else {
    context.writer.Write(printer.text());
    base::TKVx_DumpPCAndStackTrace(frames, context.writer);
    printer = TKVx_RawPrinter(context.buffer);
    PrintCreator(printer, entry, "");
  }
  context.writer.Write(printer.text());
}

void DumpAddressMap(ThreadStackWriter& writer) {
  const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (file < 0) return;
  writer.Write("--- Memory map: ---\n");
  std::array<char, 512> chunk;
  for (ssize_t count; (count = read(file, chunk.data(), chunk.size())) > 0;)
    writer.Write({chunk.data(), size_t(count)});
  close(file);
}

void DumpGilHolder(ThreadStackWriter& writer) {
  const auto lookup = gil_holder_lookup.load();
  const int64_t holder = lookup ? lookup() : -1;
  if (holder != -1) WriteFormatted<64>(writer, "--- Python GIL held by thread %llx ---\n", holder);
}

void Dump(const PrintContext& context, const ucontext_t* interrupted, bool with_address_map) {
  // The callback captures one reference, which std::function holds without allocating.
  const auto print = [&context](const LiveThread& entry, const StackTrace* trace) {
    PrintStackTrace(context, entry, trace);
  };
  const int missing =
      Thread_ProcessStackTraces({.process_stack = print, .signal_safe = context.signal_safe}, interrupted);
  if (missing < 0) return;
  if (missing > 0) WriteFormatted<100>(context.writer, "---- no stack trace for %d threads ----\n", missing);
  if (with_address_map) DumpAddressMap(context.writer);
  DumpGilHolder(context.writer);
}

void SignalSafeDump(ThreadStackWriter& writer, bool raw, const ucontext_t* interrupted, bool with_address_map) {
  if (shared_print_buf_taken.test_and_set()) return;
  Dump({writer, shared_print_buf, raw, /*signal_safe=*/true}, interrupted, with_address_map);
  shared_print_buf_taken.clear();
}

}  // namespace

void StderrThreadStackWriter::Write(std::string_view text) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
}

void StackTrace_Print(ThreadStackWriter& writer, const LiveThread& entry, const StackTrace* trace) {
  TextBuffer buffer{};
  PrintStackTrace({writer, buffer}, entry, trace);
}

void Thread_ExtractStacks(ThreadStackWriter& writer) {
  TextBuffer buffer{};
  Dump({writer, buffer}, nullptr, /*with_address_map=*/true);
}

void Thread_DumpStacks() {
  StderrThreadStackWriter writer;
  Thread_ExtractStacks(writer);
}

void Thread_SignalSafe_DumpStacksTo(ThreadStackWriter& writer) {
  SignalSafeDump(writer, /*raw=*/true, nullptr, /*with_address_map=*/true);
}

void Thread_SignalSafe_DumpStacks() {
  StderrThreadStackWriter writer;
  Thread_SignalSafe_DumpStacksTo(writer);
}

void ThreadStackDumper(const ucontext_t* context) {
  LogErrorThreadStackWriter writer;
  SignalSafeDump(writer, !thread::flags().symbolize_stacktrace, context, !thread::flags().skip_address_map);
}

void PythonGilHolderLookup::Register(int64_t (*lookup)()) { gil_holder_lookup = lookup; }

void base::TKVx_DumpPCAndStackTrace(std::span<void* const> frames, ThreadStackWriter& writer) {
  for (void* pc : frames) {
    char name[256];
    WriteFormatted<300>(writer, "    @ %p  %s\n", pc, absl::Symbolize(pc, name, sizeof name) ? name : "(unknown)");
  }
}

base::StackDumpHook base::GetStackDumpHook() { return stack_dump_hook; }

void thread::internal::InstallStackDumpHookOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    RunInThread::Instance();
    if (RunInThread::IsRegistered()) stack_dump_hook = ThreadStackDumper;
  });
}

void thread::internal::DumpCallingThread(ThreadStackWriter& writer) {
  StackTrace trace;
  FillStackTrace(&trace, nullptr, /*skip=*/1);
  base::TKVx_DumpPCAndStackTrace(trace.frames(), writer);
  DumpAddressMap(writer);
  DumpGilHolder(writer);
}
