// The QR code of ISO/IEC 18004 for versions 1 to 10 at level M, byte mode:
// the data and Reed-Solomon codewords in their blocks, placed in the
// zigzag around the finder, timing and alignment patterns, and the mask
// that leaves the fewest look-alike patterns.
#include "qr.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Level M, by version (index 0 unused): error correction codewords per
// block, and the number of blocks.
const int ECC_PER_BLOCK[11] = {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26};
const int BLOCKS[11] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5};
// Level M's two bits in the format information.
const int FORMAT_M = 0;

// The modules a version has for data and error correction, after the
// function patterns.
int raw_modules(int version)
{
    int result = (16 * version + 128) * version + 64;
    if (version >= 2) {
        int align = version / 7 + 2;
        result -= (25 * align - 10) * align - 55;
        if (version >= 7)
            result -= 36;
    }
    return result;
}

// Data codewords of a version at level M.
int data_codewords(int version)
{
    return raw_modules(version) / 8 - ECC_PER_BLOCK[version] * BLOCKS[version];
}

// The product of two elements of GF(2^8) modulo x^8 + x^4 + x^3 + x^2 + 1.
std::uint8_t gf_multiply(std::uint8_t x, std::uint8_t y)
{
    int z = 0;
    for (int i = 7; i >= 0; --i) {
        z = (z << 1) ^ ((z >> 7) * 0x11d);
        z ^= ((y >> i) & 1) * x;
    }
    return static_cast<std::uint8_t>(z);
}

// The Reed-Solomon generator polynomial of `degree`, highest term left out.
std::vector<std::uint8_t> rs_divisor(int degree)
{
    std::vector<std::uint8_t> result(static_cast<std::size_t>(degree), 0);
    result.back() = 1;
    std::uint8_t root = 1;
    for (int i = 0; i < degree; ++i) {
        for (std::size_t j = 0; j < result.size(); ++j) {
            result[j] = gf_multiply(result[j], root);
            if (j + 1 < result.size())
                result[j] ^= result[j + 1];
        }
        root = gf_multiply(root, 0x02);
    }
    return result;
}

// The error correction codewords of `data`.
std::vector<std::uint8_t> rs_remainder(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& divisor)
{
    std::vector<std::uint8_t> result(divisor.size(), 0);
    for (std::uint8_t b : data) {
        std::uint8_t factor = b ^ result.front();
        result.erase(result.begin());
        result.push_back(0);
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] ^= gf_multiply(divisor[i], factor);
    }
    return result;
}

// The symbol being made: its squares, and which of them are function
// patterns (not data, not masked).
struct Symbol {
    int size;
    std::vector<std::vector<bool>> dark;
    std::vector<std::vector<bool>> function;

    explicit Symbol(int version)
        : size(version * 4 + 17), dark(size, std::vector<bool>(size)), function(size, std::vector<bool>(size))
    {
    }

    void set(int x, int y, bool on)
    {
        dark[y][x] = on;
        function[y][x] = true;
    }
};

// A finder pattern centred at (x, y), with its light separator.
void finder(Symbol& s, int x, int y)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            int dist = std::max(std::abs(dx), std::abs(dy));
            int xx = x + dx, yy = y + dy;
            if (xx >= 0 && xx < s.size && yy >= 0 && yy < s.size)
                s.set(xx, yy, dist != 2 && dist != 4);
        }
}

// An alignment pattern centred at (x, y).
void alignment(Symbol& s, int x, int y)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            s.set(x + dx, y + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
}

// The format information for `mask`, both copies, and the dark module.
void format_bits(Symbol& s, int mask)
{
    int data = FORMAT_M << 3 | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i)
        rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    int bits = (data << 10 | rem) ^ 0x5412;
    auto bit = [&](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i)
        s.set(8, i, bit(i));
    s.set(8, 7, bit(6));
    s.set(8, 8, bit(7));
    s.set(7, 8, bit(8));
    for (int i = 9; i < 15; ++i)
        s.set(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i)
        s.set(s.size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i)
        s.set(8, s.size - 15 + i, bit(i));
    s.set(8, s.size - 8, true);
}

// The version information of versions 7 and up, both copies.
void version_bits(Symbol& s, int version)
{
    if (version < 7)
        return;
    int rem = version;
    for (int i = 0; i < 12; ++i)
        rem = (rem << 1) ^ ((rem >> 11) * 0x1f25);
    long bits = static_cast<long>(version) << 12 | rem;
    for (int i = 0; i < 18; ++i) {
        bool on = ((bits >> i) & 1) != 0;
        int a = s.size - 11 + i % 3, b = i / 3;
        s.set(a, b, on);
        s.set(b, a, on);
    }
}

// Every function pattern of `version`.
void function_patterns(Symbol& s, int version)
{
    for (int i = 0; i < s.size; ++i) {
        s.set(6, i, i % 2 == 0);
        s.set(i, 6, i % 2 == 0);
    }
    finder(s, 3, 3);
    finder(s, s.size - 4, 3);
    finder(s, 3, s.size - 4);
    if (version >= 2) {
        int count = version / 7 + 2;
        int step = (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
        std::vector<int> at(static_cast<std::size_t>(count));
        at[0] = 6;
        for (int i = count - 1, pos = s.size - 7; i >= 1; --i, pos -= step)
            at[static_cast<std::size_t>(i)] = pos;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                if (!((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0)))
                    alignment(s, at[static_cast<std::size_t>(i)], at[static_cast<std::size_t>(j)]);
    }
    format_bits(s, 0); // marks their places; the mask's bits come last
    version_bits(s, version);
}

// The codewords in the zigzag of two columns, right to left.
void codewords(Symbol& s, const std::vector<std::uint8_t>& data)
{
    std::size_t i = 0;
    for (int right = s.size - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int vert = 0; vert < s.size; ++vert)
            for (int j = 0; j < 2; ++j) {
                int x = right - j;
                bool upward = ((right + 1) & 2) == 0;
                int y = upward ? s.size - 1 - vert : vert;
                if (!s.function[y][x] && i < data.size() * 8) {
                    s.dark[y][x] = ((data[i >> 3] >> (7 - (i & 7))) & 1) != 0;
                    ++i;
                }
            }
    }
}

// Inverts the data squares that `mask` selects (again: undoes it).
void apply_mask(Symbol& s, int mask)
{
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            bool invert = false;
            switch (mask) {
            case 0: invert = (x + y) % 2 == 0; break;
            case 1: invert = y % 2 == 0; break;
            case 2: invert = x % 3 == 0; break;
            case 3: invert = (x + y) % 3 == 0; break;
            case 4: invert = (x / 3 + y / 2) % 2 == 0; break;
            case 5: invert = x * y % 2 + x * y % 3 == 0; break;
            case 6: invert = (x * y % 2 + x * y % 3) % 2 == 0; break;
            default: invert = ((x + y) % 2 + x * y % 3) % 2 == 0; break;
            }
            if (invert && !s.function[y][x])
                s.dark[y][x] = !s.dark[y][x];
        }
}

// How much a masked symbol looks like what confuses a reader: runs of
// five or more of one colour, 2 x 2 blocks, the finder's 1:1:3:1:1 away
// from the finders, and dark and light out of balance.
long penalty(const Symbol& s)
{
    long result = 0;
    auto runs = [&](bool rows) {
        for (int a = 0; a < s.size; ++a) {
            int run = 0;
            bool colour = false;
            std::vector<bool> line(static_cast<std::size_t>(s.size));
            for (int b = 0; b < s.size; ++b) {
                bool d = rows ? s.dark[a][b] : s.dark[b][a];
                line[static_cast<std::size_t>(b)] = d;
                if (b > 0 && d == colour) {
                    ++run;
                    if (run == 5)
                        result += 3;
                    else if (run > 5)
                        ++result;
                } else {
                    colour = d;
                    run = 1;
                }
            }
            // 1:1:3:1:1 with four light squares on one side.
            for (int b = 0; b + 11 <= s.size; ++b) {
                auto at = [&](int n) { return static_cast<bool>(line[static_cast<std::size_t>(b + n)]); };
                bool core = at(0) && !at(1) && at(2) && at(3) && at(4) && !at(5) && at(6);
                bool before = core && !at(7) && !at(8) && !at(9) && !at(10);
                bool core_late = at(4) && !at(5) && at(6) && at(7) && at(8) && !at(9) && at(10);
                bool after = core_late && !at(0) && !at(1) && !at(2) && !at(3);
                if (before || after)
                    result += 40;
            }
        }
    };
    runs(true);
    runs(false);
    long dark = 0;
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            dark += s.dark[y][x];
            if (x + 1 < s.size && y + 1 < s.size && s.dark[y][x] == s.dark[y][x + 1] && s.dark[y][x] == s.dark[y + 1][x]
                && s.dark[y][x] == s.dark[y + 1][x + 1])
                result += 3;
        }
    long total = static_cast<long>(s.size) * s.size;
    long k = (std::labs(dark * 20 - total * 10) + total - 1) / total - 1;
    return result + (k > 0 ? k : 0) * 10;
}

} // namespace

std::vector<std::vector<bool>> qr_code(std::string_view text)
{
    int version = 1;
    for (;; ++version) {
        if (version > 10)
            return {};
        int count_bits = version <= 9 ? 8 : 16;
        if (4 + count_bits + 8 * static_cast<long>(text.size()) <= data_codewords(version) * 8L)
            break;
    }
    // The bits: byte mode, the count, the bytes, the terminator, then
    // padding to the capacity.
    std::vector<bool> bits;
    auto put = [&](unsigned long value, int n) {
        for (int i = n - 1; i >= 0; --i)
            bits.push_back(((value >> i) & 1) != 0);
    };
    put(0x4, 4);
    put(text.size(), version <= 9 ? 8 : 16);
    for (char ch : text)
        put(static_cast<unsigned char>(ch), 8);
    std::size_t capacity = static_cast<std::size_t>(data_codewords(version)) * 8;
    put(0, static_cast<int>(std::min<std::size_t>(4, capacity - bits.size())));
    put(0, static_cast<int>((8 - bits.size() % 8) % 8));
    for (unsigned long pad = 0xec; bits.size() < capacity; pad ^= 0xec ^ 0x11)
        put(pad, 8);
    std::vector<std::uint8_t> data(bits.size() / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        data[i >> 3] = static_cast<std::uint8_t>(data[i >> 3] | (bits[i] << (7 - (i & 7))));

    // The blocks, each with its error correction, interleaved.
    int blocks = BLOCKS[version];
    int ecc = ECC_PER_BLOCK[version];
    int raw = raw_modules(version) / 8;
    int short_blocks = blocks - raw % blocks;
    int short_len = raw / blocks;
    std::vector<std::uint8_t> divisor = rs_divisor(ecc);
    std::vector<std::vector<std::uint8_t>> parts;
    for (int i = 0, k = 0; i < blocks; ++i) {
        int n = short_len - ecc + (i < short_blocks ? 0 : 1);
        std::vector<std::uint8_t> part(data.begin() + k, data.begin() + k + n);
        k += n;
        std::vector<std::uint8_t> rest = rs_remainder(part, divisor);
        if (i < short_blocks)
            part.push_back(0);
        part.insert(part.end(), rest.begin(), rest.end());
        parts.push_back(part);
    }
    std::vector<std::uint8_t> all;
    for (std::size_t i = 0; i < parts[0].size(); ++i)
        for (std::size_t j = 0; j < parts.size(); ++j)
            if (i != static_cast<std::size_t>(short_len - ecc) || j >= static_cast<std::size_t>(short_blocks))
                all.push_back(parts[j][i]);

    Symbol s(version);
    function_patterns(s, version);
    codewords(s, all);
    int best = 0;
    long lowest = -1;
    for (int mask = 0; mask < 8; ++mask) {
        apply_mask(s, mask);
        format_bits(s, mask);
        long p = penalty(s);
        if (lowest < 0 || p < lowest) {
            lowest = p;
            best = mask;
        }
        apply_mask(s, mask);
    }
    apply_mask(s, best);
    format_bits(s, best);
    return s.dark;
}
