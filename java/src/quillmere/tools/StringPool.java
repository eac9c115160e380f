package quillmere.tools;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The string pool chunk of an Android binary XML file (or resource table). Strings are kept
 * as their encoded entries, so an entry that is not replaced is written back byte for byte;
 * styles are kept whole. Offsets and sizes are recomputed when the chunk is written.
 */
final class StringPool {
    static final int TYPE = 0x0001;
    static final int SORTED_FLAG = 0x1;
    static final int UTF8_FLAG = 0x100;
    private static final int HEADER_SIZE = 28;
    private static final int UTF8_MAX_LENGTH = 0x7FFF;
    private static final int UTF16_MAX_LENGTH = 0x7FFFFFFF;

    private byte[] extraHeader;          // header bytes past the 28 we know, kept as they are
    private int flags;
    private final List<byte[]> entries = new ArrayList<>();
    private int[] styleOffsets;          // relative to the style data, unchanged by string edits
    private byte[] styleData;

    private StringPool() {
    }

    /** Reads the chunk that starts at the buffer's position and is {@code size} bytes long. */
    static StringPool read(ByteBuffer file, int start, int headerSize, int size) throws ToolFailure {
        if (headerSize < HEADER_SIZE) {
            throw new ToolFailure("String pool header too small: " + headerSize);
        }
        ByteBuffer chunk = file.duplicate().order(ByteOrder.LITTLE_ENDIAN);
        chunk.position(start).limit(start + size);
        chunk = chunk.slice().order(ByteOrder.LITTLE_ENDIAN);

        StringPool pool = new StringPool();
        long stringCount = Integer.toUnsignedLong(chunk.getInt(8));
        long styleCount = Integer.toUnsignedLong(chunk.getInt(12));
        pool.flags = chunk.getInt(16);
        long stringsStart = Integer.toUnsignedLong(chunk.getInt(20));
        long stylesStart = Integer.toUnsignedLong(chunk.getInt(24));
        pool.extraHeader = new byte[headerSize - HEADER_SIZE];
        chunk.get(HEADER_SIZE, pool.extraHeader);

        if (headerSize + 4 * (stringCount + styleCount) > size) {
            throw new ToolFailure("String pool offsets run past the chunk");
        }
        long stringsEnd = styleCount > 0 ? stylesStart : size;
        if (stringCount > 0 && (stringsStart < headerSize || stringsStart > stringsEnd || stringsEnd > size)) {
            throw new ToolFailure("String pool data outside the chunk");
        }
        boolean utf8 = pool.isUtf8();
        for (int i = 0; i < stringCount; ++i) {
            long offset = Integer.toUnsignedLong(chunk.getInt(headerSize + 4 * i));
            long entryStart = stringsStart + offset;
            if (entryStart >= stringsEnd) {
                throw new ToolFailure("String " + i + " starts outside the string data");
            }
            int length = utf8 ? utf8EntryLength(chunk, (int) entryStart, (int) stringsEnd)
                              : utf16EntryLength(chunk, (int) entryStart, (int) stringsEnd);
            byte[] entry = new byte[length];
            chunk.get((int) entryStart, entry);
            pool.entries.add(entry);
        }
        pool.styleOffsets = new int[(int) styleCount];
        for (int i = 0; i < styleCount; ++i) {
            pool.styleOffsets[i] = chunk.getInt(headerSize + 4 * (int) (stringCount + i));
        }
        if (styleCount > 0) {
            if (stylesStart < headerSize || stylesStart > size) {
                throw new ToolFailure("String pool styles outside the chunk");
            }
            pool.styleData = new byte[(int) (size - stylesStart)];
            chunk.get((int) stylesStart, pool.styleData);
        } else {
            pool.styleData = new byte[0];
        }
        return pool;
    }

    boolean isUtf8() {
        return (flags & UTF8_FLAG) != 0;
    }

    int size() {
        return entries.size();
    }

    String get(int index) throws ToolFailure {
        byte[] entry = entries.get(index);
        ByteBuffer b = ByteBuffer.wrap(entry).order(ByteOrder.LITTLE_ENDIAN);
        if (isUtf8()) {
            int pos = lengthSize8(entry[0]);
            int byteLength = readLength8(b, pos);
            pos += lengthSize8(entry[pos]);
            try {
                return StandardCharsets.UTF_8.newDecoder()
                        .onMalformedInput(CodingErrorAction.REPORT)
                        .decode(ByteBuffer.wrap(entry, pos, byteLength)).toString();
            } catch (CharacterCodingException e) {
                throw new ToolFailure("String " + index + " is not valid UTF-8", e);
            }
        }
        int chars = readLength16(b, 0);
        int pos = (b.getShort(0) & 0x8000) != 0 ? 4 : 2;
        char[] text = new char[chars];
        for (int i = 0; i < chars; ++i) {
            text[i] = b.getChar(pos + 2 * i);
        }
        return new String(text);
    }

    /** Replaces the string at {@code index}; a value too long for the pool's encoding is refused. */
    void set(int index, String value) throws ToolFailure {
        if (index < 0 || index >= entries.size()) {
            throw new ToolFailure("String index " + index + " out of range (pool holds " + entries.size() + ")");
        }
        entries.set(index, isUtf8() ? encodeUtf8(value) : encodeUtf16(value));
        // Replaced strings no longer keep any sort order the pool may have promised.
        flags &= ~SORTED_FLAG;
    }

    /** Switches the pool's encoding, re-encoding every string. */
    void setUtf8(boolean utf8) throws ToolFailure {
        if (utf8 == isUtf8()) {
            return;
        }
        List<String> values = new ArrayList<>();
        for (int i = 0; i < entries.size(); ++i) {
            values.add(get(i));
        }
        flags = utf8 ? (flags | UTF8_FLAG) : (flags & ~UTF8_FLAG);
        for (int i = 0; i < values.size(); ++i) {
            entries.set(i, utf8 ? encodeUtf8(values.get(i)) : encodeUtf16(values.get(i)));
        }
    }

    /** The whole chunk, header included. */
    byte[] write() {
        ByteArrayOutputStream strings = new ByteArrayOutputStream();
        int[] offsets = new int[entries.size()];
        for (int i = 0; i < entries.size(); ++i) {
            offsets[i] = strings.size();
            strings.writeBytes(entries.get(i));
        }
        while (strings.size() % 4 != 0) {
            strings.write(0);
        }
        int headerSize = HEADER_SIZE + extraHeader.length;
        int stringsStart = headerSize + 4 * (entries.size() + styleOffsets.length);
        int stylesStart = styleOffsets.length > 0 ? stringsStart + strings.size() : 0;
        int size = stringsStart + strings.size() + styleData.length;
        int padding = (4 - size % 4) % 4;
        size += padding;

        ByteBuffer out = ByteBuffer.allocate(size).order(ByteOrder.LITTLE_ENDIAN);
        out.putShort((short) TYPE).putShort((short) headerSize).putInt(size);
        out.putInt(entries.size()).putInt(styleOffsets.length).putInt(flags);
        out.putInt(entries.isEmpty() ? 0 : stringsStart).putInt(stylesStart);
        out.put(extraHeader);
        for (int offset : offsets) {
            out.putInt(offset);
        }
        for (int offset : styleOffsets) {
            out.putInt(offset);
        }
        out.put(strings.toByteArray());
        out.put(styleData);
        return out.array();
    }

    private static byte[] encodeUtf16(String value) throws ToolFailure {
        int chars = value.length();
        if (chars > UTF16_MAX_LENGTH) {
            throw new ToolFailure("Value too long for the string pool");
        }
        boolean longForm = chars > 0x7FFF;
        ByteBuffer b = ByteBuffer.allocate((longForm ? 4 : 2) + 2 * chars + 2).order(ByteOrder.LITTLE_ENDIAN);
        if (longForm) {
            b.putShort((short) (0x8000 | (chars >>> 16))).putShort((short) (chars & 0xFFFF));
        } else {
            b.putShort((short) chars);
        }
        for (int i = 0; i < chars; ++i) {
            b.putChar(value.charAt(i));
        }
        b.putShort((short) 0);
        return b.array();
    }

    private static byte[] encodeUtf8(String value) throws ToolFailure {
        byte[] bytes = value.getBytes(StandardCharsets.UTF_8);
        int chars = value.length();
        if (chars > UTF8_MAX_LENGTH || bytes.length > UTF8_MAX_LENGTH) {
            throw new ToolFailure("Value too long for the string pool (" + bytes.length + " bytes)");
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        writeLength8(out, chars);
        writeLength8(out, bytes.length);
        out.writeBytes(bytes);
        out.write(0);
        return out.toByteArray();
    }

    private static void writeLength8(ByteArrayOutputStream out, int length) {
        if (length > 0x7F) {
            out.write(0x80 | (length >>> 8));
        }
        out.write(length & 0xFF);
    }

    private static int lengthSize8(byte first) {
        return (first & 0x80) != 0 ? 2 : 1;
    }

    private static int readLength8(ByteBuffer b, int pos) {
        int first = b.get(pos) & 0xFF;
        return (first & 0x80) != 0 ? ((first & 0x7F) << 8) | (b.get(pos + 1) & 0xFF) : first;
    }

    private static int readLength16(ByteBuffer b, int pos) {
        int first = b.getShort(pos) & 0xFFFF;
        return (first & 0x8000) != 0 ? ((first & 0x7FFF) << 16) | (b.getShort(pos + 2) & 0xFFFF) : first;
    }

    // Length in bytes of the UTF-8 entry at pos: two length prefixes, the bytes, the terminator.
    private static int utf8EntryLength(ByteBuffer chunk, int pos, int end) throws ToolFailure {
        int p = pos;
        need(p + 1 <= end);
        p += lengthSize8(chunk.get(p));
        need(p + 1 <= end);
        int lengthSize = lengthSize8(chunk.get(p));
        need(p + lengthSize <= end);
        int bytes = readLength8(chunk, p);
        p += lengthSize;
        need((long) p + bytes + 1 <= end);
        if (chunk.get(p + bytes) != 0) {
            throw new ToolFailure("String at " + pos + " is not terminated");
        }
        return p + bytes + 1 - pos;
    }

    private static int utf16EntryLength(ByteBuffer chunk, int pos, int end) throws ToolFailure {
        need(pos + 2 <= end);
        boolean longForm = (chunk.getShort(pos) & 0x8000) != 0;
        need(pos + (longForm ? 4 : 2) <= end);
        long chars = readLength16(chunk, pos);
        long p = pos + (longForm ? 4 : 2);
        need(p + 2 * chars + 2 <= end);
        if (chunk.getShort((int) (p + 2 * chars)) != 0) {
            throw new ToolFailure("String at " + pos + " is not terminated");
        }
        return (int) (p + 2 * chars + 2 - pos);
    }

    private static void need(boolean inside) throws ToolFailure {
        if (!inside) {
            throw new ToolFailure("String runs past the string data");
        }
    }
}
