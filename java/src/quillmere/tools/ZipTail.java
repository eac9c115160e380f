package quillmere.tools;

import com.android.apksig.apk.ApkSigningBlockNotFoundException;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSource;
import com.android.apksig.util.DataSources;
import com.android.apksig.zip.ZipFormatException;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * The end of a zip archive (central directory and end record), read so that a signer can
 * rewrite what follows the entries in place instead of copying the whole package, and put
 * back if the rewrite fails.
 */
final class ZipTail {
    static final int LOCAL_SIGNATURE = 0x04034b50;
    static final int CENTRAL_SIGNATURE = 0x02014b50;
    // 1 January 2010, 00:00, the time every entry of our packages carries.
    private static final short DOS_TIME = 0;
    private static final short DOS_DATE = (short) (((2010 - 1980) << 9) | (1 << 5) | 1);
    private static final int VERSION_MADE_BY = (3 << 8) | 20; // Unix, zip 2.0
    private static final int DEFLATE_VERSION = 20;

    final long entriesEnd;         // where the entries end: the signing block or central directory starts
    final boolean hasSigningBlock; // an APK signing block stands before the central directory
    final ByteBuffer directory;    // the central directory records
    final ByteBuffer end;          // the end record, comment included
    final int count;

    /** One central directory record. */
    static final class Record {
        final String name;
        final long localOffset;
        final ByteBuffer bytes;

        Record(String name, long localOffset, ByteBuffer bytes) {
            this.name = name;
            this.localOffset = localOffset;
            this.bytes = bytes;
        }
    }

    /** Entries written after the others: their local records and data, and their directory records. */
    static final class Added {
        final ByteBuffer local;
        final List<ByteBuffer> records = new ArrayList<>();
        long recordBytes;

        Added(ByteBuffer local) {
            this.local = local;
        }
    }

    private ZipTail(long entriesEnd, boolean hasSigningBlock, ByteBuffer directory, ByteBuffer end, int count) {
        this.entriesEnd = entriesEnd;
        this.hasSigningBlock = hasSigningBlock;
        this.directory = directory;
        this.end = end;
        this.count = count;
    }

    static ZipTail read(FileChannel channel) throws IOException, ToolFailure {
        DataSource archive = DataSources.asDataSource(channel);
        ApkUtils.ZipSections sections;
        try {
            sections = ApkUtils.findZipSections(archive);
        } catch (ZipFormatException e) {
            throw new ToolFailure("The package is not a zip archive: " + e.getMessage(), e);
        }
        long entriesEnd = sections.getZipCentralDirectoryOffset();
        boolean hasSigningBlock = false;
        try {
            entriesEnd = ApkUtils.findApkSigningBlock(archive, sections).getStartOffset();
            hasSigningBlock = true;
        } catch (ApkSigningBlockNotFoundException e) {
            // The usual case: the central directory follows the entries.
        }
        ByteBuffer directory = archive.getByteBuffer(sections.getZipCentralDirectoryOffset(),
                (int) sections.getZipCentralDirectorySizeBytes());
        return new ZipTail(entriesEnd, hasSigningBlock, copy(directory), copy(sections.getZipEndOfCentralDirectory()),
                sections.getZipCentralDirectoryRecordCount());
    }

    /** The central directory's records, in order. */
    List<Record> records() throws ToolFailure {
        List<Record> records = new ArrayList<>();
        ByteBuffer all = directory.duplicate().order(ByteOrder.LITTLE_ENDIAN);
        int at = 0;
        for (int i = 0; i < count; ++i) {
            if (at + 46 > all.limit() || all.getInt(at) != CENTRAL_SIGNATURE) {
                throw new ToolFailure("The package has a damaged zip directory");
            }
            int nameLength = all.getShort(at + 28) & 0xFFFF;
            int length = 46 + nameLength + (all.getShort(at + 30) & 0xFFFF) + (all.getShort(at + 32) & 0xFFFF);
            byte[] name = new byte[nameLength];
            all.get(at + 46, name);
            records.add(new Record(new String(name, StandardCharsets.UTF_8), all.getInt(at + 42) & 0xFFFFFFFFL,
                    all.slice(at, length)));
            at += length;
        }
        return records;
    }

    /** The end record for a central directory of `count` records and `bytes` bytes at `offset`. */
    ByteBuffer endRecord(int count, long bytes, long offset) {
        ByteBuffer record = copy(end);
        record.putShort(8, (short) count);
        record.putShort(10, (short) count);
        record.putInt(12, (int) bytes);
        record.putInt(16, (int) offset);
        return record;
    }

    /** Compressed entries to write at `offset`, with their directory records. */
    static Added entries(List<String> names, List<byte[]> contents, long offset) throws IOException {
        ByteArrayOutputStream local = new ByteArrayOutputStream();
        List<ByteBuffer> records = new ArrayList<>();
        long recordBytes = 0;
        for (int i = 0; i < names.size(); ++i) {
            byte[] name = names.get(i).getBytes(StandardCharsets.UTF_8);
            byte[] data = contents.get(i);
            CRC32 crc = new CRC32();
            crc.update(data);
            byte[] packed = deflate(data);
            ByteBuffer header = ByteBuffer.allocate(30 + name.length).order(ByteOrder.LITTLE_ENDIAN);
            header.putInt(LOCAL_SIGNATURE).putShort((short) DEFLATE_VERSION).putShort((short) 0)
                    .putShort((short) Deflater.DEFLATED).putShort(DOS_TIME).putShort(DOS_DATE)
                    .putInt((int) crc.getValue()).putInt(packed.length).putInt(data.length)
                    .putShort((short) name.length).putShort((short) 0).put(name);
            ByteBuffer record = ByteBuffer.allocate(46 + name.length).order(ByteOrder.LITTLE_ENDIAN);
            record.putInt(CENTRAL_SIGNATURE).putShort((short) VERSION_MADE_BY).putShort((short) DEFLATE_VERSION)
                    .putShort((short) 0).putShort((short) Deflater.DEFLATED).putShort(DOS_TIME).putShort(DOS_DATE)
                    .putInt((int) crc.getValue()).putInt(packed.length).putInt(data.length)
                    .putShort((short) name.length).putShort((short) 0).putShort((short) 0).putShort((short) 0)
                    .putShort((short) 0).putInt(0100644 << 16).putInt((int) offset).put(name);
            record.flip();
            records.add(record);
            recordBytes += record.remaining();
            local.write(header.array());
            local.write(packed);
            offset += header.capacity() + packed.length;
        }
        Added added = new Added(ByteBuffer.wrap(local.toByteArray()));
        added.records.addAll(records);
        added.recordBytes = recordBytes;
        return added;
    }

    private static byte[] deflate(byte[] data) {
        Deflater deflater = new Deflater(Deflater.DEFAULT_COMPRESSION, true);
        try {
            deflater.setInput(data);
            deflater.finish();
            ByteArrayOutputStream out = new ByteArrayOutputStream(data.length / 2 + 64);
            byte[] buffer = new byte[8192];
            while (!deflater.finished()) {
                out.write(buffer, 0, deflater.deflate(buffer));
            }
            return out.toByteArray();
        } finally {
            deflater.end();
        }
    }

    /** Files of a JAR signature: the manifest, signature files and signature blocks. */
    static boolean isSignatureFile(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        return upper.equals("META-INF/MANIFEST.MF") || (upper.startsWith("META-INF/") && upper.indexOf('/', 9) < 0
                && (upper.endsWith(".SF") || upper.endsWith(".RSA") || upper.endsWith(".DSA") || upper.endsWith(".EC")));
    }

    /**
     * Writes `parts` one after the other from `offset` and cuts the file after them; on
     * failure the file is put back as it was.
     */
    static void rewrite(FileChannel channel, long offset, List<ByteBuffer> parts) throws IOException {
        Snapshot before = new Snapshot(channel, offset);
        try {
            long at = offset;
            for (ByteBuffer part : parts) {
                ByteBuffer data = part.duplicate();
                while (data.hasRemaining()) {
                    at += channel.write(data, at);
                }
            }
            channel.truncate(at);
        } catch (IOException | RuntimeException e) {
            before.restore(channel);
            throw e;
        }
    }

    /** The bytes of a file from an offset to its end, to put back after a failed change. */
    static final class Snapshot {
        private final long offset;
        private final ByteBuffer bytes;

        Snapshot(FileChannel channel, long offset) throws IOException {
            this.offset = offset;
            this.bytes = ByteBuffer.allocate((int) (channel.size() - offset));
            while (bytes.hasRemaining()) {
                if (channel.read(bytes, offset + bytes.position()) < 0) {
                    throw new IOException("The package ends early");
                }
            }
            bytes.flip();
        }

        void restore(FileChannel channel) {
            try {
                ByteBuffer data = bytes.duplicate();
                while (data.hasRemaining()) {
                    channel.write(data, offset + data.position());
                }
                channel.truncate(offset + bytes.limit());
            } catch (IOException e) {
                // Nothing more can be done for the archive; the caller reports the first failure.
            }
        }
    }

    static ByteBuffer copy(ByteBuffer source) {
        ByteBuffer copy = ByteBuffer.allocate(source.remaining()).order(ByteOrder.LITTLE_ENDIAN);
        copy.put(source.duplicate());
        copy.flip();
        return copy;
    }
}
