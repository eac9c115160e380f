package quillmere.tools;

import com.android.apksig.apk.ApkSigningBlockNotFoundException;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSource;
import com.android.apksig.util.DataSources;
import com.android.apksig.zip.ZipFormatException;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;

/**
 * The end of a zip archive (central directory and end record), read so that a signer can
 * rewrite what follows the entries in place instead of copying the whole package, and put
 * back if the rewrite fails.
 */
final class ZipTail {
    static final int LOCAL_SIGNATURE = 0x04034b50;
    static final int CENTRAL_SIGNATURE = 0x02014b50;

    final ApkUtils.ZipSections sections;
    final long entriesEnd;         // where the entries end: the signing block or central directory starts
    final boolean hasSigningBlock; // an APK signing block stands before the central directory
    final ByteBuffer directory;    // the central directory records
    final ByteBuffer end;          // the end record, comment included
    final int count;
    private final ByteBuffer original; // everything after the entries, to put back
    private final long size;

    private ZipTail(ApkUtils.ZipSections sections, long entriesEnd, boolean hasSigningBlock, ByteBuffer directory,
                    ByteBuffer end, ByteBuffer original, long size) {
        this.sections = sections;
        this.entriesEnd = entriesEnd;
        this.hasSigningBlock = hasSigningBlock;
        this.directory = directory;
        this.end = end;
        this.count = sections.getZipCentralDirectoryRecordCount();
        this.original = original;
        this.size = size;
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
        long size = channel.size();
        ByteBuffer directory = archive.getByteBuffer(sections.getZipCentralDirectoryOffset(),
                (int) sections.getZipCentralDirectorySizeBytes());
        ByteBuffer original = archive.getByteBuffer(entriesEnd, (int) (size - entriesEnd));
        return new ZipTail(sections, entriesEnd, hasSigningBlock, copy(directory),
                copy(sections.getZipEndOfCentralDirectory()), copy(original), size);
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

    /**
     * Writes `parts` one after the other where the central directory starts and cuts the
     * file after them; on failure the archive is put back as it was.
     */
    void replace(FileChannel channel, ByteBuffer... parts) throws IOException {
        try {
            long at = entriesEnd;
            for (ByteBuffer part : parts) {
                ByteBuffer data = part.duplicate();
                while (data.hasRemaining()) {
                    at += channel.write(data, at);
                }
            }
            channel.truncate(at);
        } catch (IOException | RuntimeException e) {
            restore(channel);
            throw e;
        }
    }

    private void restore(FileChannel channel) {
        try {
            ByteBuffer data = original.duplicate();
            while (data.hasRemaining()) {
                channel.write(data, entriesEnd + data.position());
            }
            channel.truncate(size);
        } catch (IOException e) {
            // Nothing more can be done for the archive; the caller reports the first failure.
        }
    }

    static ByteBuffer copy(ByteBuffer source) {
        ByteBuffer copy = ByteBuffer.allocate(source.remaining()).order(ByteOrder.LITTLE_ENDIAN);
        copy.put(source.duplicate());
        copy.flip();
        return copy;
    }
}
