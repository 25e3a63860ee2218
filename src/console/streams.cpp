// The standard streams of the drill: std::cout and the cursor sequences
// write into one output buffer, so they reach the screen in the order they
// were written, and the whole buffer leaves in one piece when the program
// waits. On platforms that read input themselves std::cin reads through
// the platform as well.
#include "platform.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace {

// Built on first use and never destroyed: std::cout is flushed once more
// while the program's statics are being destroyed.
std::string& pending()
{
    static std::string* bytes = new std::string;
    return *bytes;
}

// std::cout's buffer: every character goes into the output buffer; a flush
// of std::cout hands that to the screen.
struct OutputBuffer : std::streambuf {
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            pending() += traits_type::to_char_type(ch);
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        pending().append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override
    {
        con_flush();
        return 0;
    }
};

// std::cin's buffer: when it runs dry, the platform's read waits for more.
struct InputBuffer : std::streambuf {
    std::size_t (*read)(char*, std::size_t) = nullptr;
    char bytes[512];
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        std::size_t n = read(bytes, sizeof bytes);
        if (n == 0)
            return traits_type::eof();
        setg(bytes, bytes, bytes + n);
        return traits_type::to_int_type(*gptr());
    }
};

} // namespace

void con_output_init()
{
    static OutputBuffer* buffer = new OutputBuffer;
    std::cout.rdbuf(buffer);
}

void con_put(std::string_view bytes)
{
    pending().append(bytes);
}

std::size_t con_pending()
{
    return pending().size();
}

void con_flush()
{
    std::string& out = pending();
    if (out.empty())
        return;
    con_platform_write(out.data(), out.size());
    out.clear();
}

void con_input_init(std::size_t (*read)(char*, std::size_t))
{
    static InputBuffer* buffer = new InputBuffer;
    buffer->read = read;
    std::cin.rdbuf(buffer);
}
