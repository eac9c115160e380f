package quillmere.tools;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * An Android binary XML file: the file header, its string pool and every other chunk
 * (resource map, namespaces, elements, text) kept as raw bytes in file order.
 */
final class BinaryXml {
    static final int XML_TYPE = 0x0003;
    private static final int CHUNK_HEADER_SIZE = 8;

    private final byte[] header;       // the file chunk's header, size field rewritten on write
    private final byte[] before;       // chunks before the string pool (normally none)
    private final StringPool pool;
    private final byte[] after;        // every chunk after the string pool, byte for byte

    private BinaryXml(byte[] header, byte[] before, StringPool pool, byte[] after) {
        this.header = header;
        this.before = before;
        this.pool = pool;
        this.after = after;
    }

    static BinaryXml read(byte[] bytes) throws ToolFailure {
        ByteBuffer b = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        if (bytes.length < CHUNK_HEADER_SIZE || (b.getShort(0) & 0xFFFF) != XML_TYPE) {
            throw new ToolFailure("Not an Android binary XML file");
        }
        int headerSize = b.getShort(2) & 0xFFFF;
        long size = Integer.toUnsignedLong(b.getInt(4));
        if (headerSize < CHUNK_HEADER_SIZE || headerSize > size) {
            throw new ToolFailure("Bad binary XML header");
        }
        if (size != bytes.length) {
            throw new ToolFailure("Binary XML size " + size + " does not match the file size " + bytes.length
                    + (size > bytes.length ? " (file truncated)" : ""));
        }
        byte[] header = new byte[headerSize];
        b.get(0, header);

        int pos = headerSize;
        int poolStart = -1;
        int poolEnd = -1;
        StringPool pool = null;
        while (pos < size) {
            if (pos + CHUNK_HEADER_SIZE > size) {
                throw new ToolFailure("Chunk header at " + pos + " runs past the end of the file");
            }
            int type = b.getShort(pos) & 0xFFFF;
            int chunkHeaderSize = b.getShort(pos + 2) & 0xFFFF;
            long chunkSize = Integer.toUnsignedLong(b.getInt(pos + 4));
            if (chunkHeaderSize < CHUNK_HEADER_SIZE || chunkSize < chunkHeaderSize || pos + chunkSize > size) {
                throw new ToolFailure("Bad chunk at " + pos);
            }
            if (type == StringPool.TYPE && pool == null) {
                pool = StringPool.read(b, pos, chunkHeaderSize, (int) chunkSize);
                poolStart = pos;
                poolEnd = pos + (int) chunkSize;
            }
            pos += (int) chunkSize;
        }
        if (pool == null) {
            throw new ToolFailure("Binary XML file has no string pool");
        }
        byte[] before = new byte[poolStart - headerSize];
        b.get(headerSize, before);
        byte[] after = new byte[(int) size - poolEnd];
        b.get(poolEnd, after);
        return new BinaryXml(header, before, pool, after);
    }

    StringPool pool() {
        return pool;
    }

    byte[] write() {
        byte[] poolChunk = pool.write();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(header);
        out.writeBytes(before);
        out.writeBytes(poolChunk);
        out.writeBytes(after);
        byte[] bytes = out.toByteArray();
        ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN).putInt(4, bytes.length);
        return bytes;
    }
}
