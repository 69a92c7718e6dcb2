#pragma once
// The kit's own log, "kit_log.html": a small HTML page whose first line names the
// program and its version, then one entry per failure and a summary at tear-down,
// flushed entry by entry. The desktop cores keep it in the user's state folder
// (StateFolder); the web core in the page's memory. Its calls may come from any thread:
// one at a time, in order.

#include <chrono>
#include <cstdio>
#include <string>

class KitLog
{
public:
    static constexpr const char* kFileName = "kit_log.html";

    // The most bytes of a value that a message quotes (Cut).
    static constexpr std::size_t kCutLength = 200;

    // Opens the log file (a UTF-8 path), made new in the place of whatever stood there,
    // never through a link (LogFile); when it cannot be written the kit says so once on
    // stderr, naming the file and the reason, and runs on without it. So too when an
    // entry cannot be written later (a full disc): the file then keeps the entries
    // written whole before.
    static void Open(const std::string& path);
    // Opens kFileName in this user's state folder, which it makes when missing; when
    // there is none, it cannot be made, or it is a symbolic link (the kit writes only
    // in a folder of the user's own, not through a link), says so once on stderr and
    // runs on without.
    static void OpenInStateFolder();
    // Writes the closing summary entry and closes the file.
    static void Close(const std::string& summary);
    // Close, with note as an entry before the summary, from a thread that ends the
    // process while another may be stuck: gives up after wait when another thread holds
    // the log; writes nothing when the log is closed already. True unless it gave up.
    static bool CloseWithin(const std::string& note, const std::string& summary,
                            std::chrono::milliseconds wait);
    // Whether Close has written the summary since the last Open; never waits.
    static bool Closed();

    // A failure the user must hear of: one line on stderr and one log entry.
    static void Error(const std::string& text);
    // A note for the log only.
    static void Info(const std::string& text);

    // Every entry is also handed to echo with context, as Printable gives it (kind "info",
    // "error" or "summary"): for a core whose user reads the log elsewhere, such as a
    // browser's console, or for whoever wants to read what the kit reported; null for none.
    using Echo = void (*)(void* context, const char* kind, const std::string& text);
    static void SetEcho(Echo echo, void* context = nullptr);

    // Returns Printable(text) with <, >, &, " and ' replaced by their HTML entities.
    static std::string Escape(const std::string& text);
    // Returns text with each control byte (below 0x20, 0x7f, and U+0080 to U+009F) and
    // each byte that is not part of a well-formed UTF-8 character written as \xHH, so
    // that bytes from a file (a chunk's type, a name) can neither drive a terminal nor
    // break the page. Errors on stderr are written so too.
    static std::string Printable(const std::string& text);
    // value as a message quotes it (a display's name, a path, an option's value): whole
    // up to kCutLength bytes; beyond, its first kCutLength bytes (cut between UTF-8
    // characters) and its length, "… (100000 bytes)", so that no value of any length
    // makes a line longer than a reader can take in.
    static std::string Cut(const std::string& value);

private:
    static void Write(const char* kind, const std::string& text);
    static void CloseLocked(const std::string& summary);
};
