package quillmere.tools;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Moves the signature block entries (META-INF/*.RSA, *.DSA, *.EC) of a signed zip to its end,
 * copying every entry's bytes unchanged. A signature block holds the signing time, so its
 * compressed size changes from run to run; standing last, it no longer moves the entries
 * after it, and aligning the package gives the same layout every time.
 */
final class SignatureBlockLast {
    private SignatureBlockLast() {
    }

    static void rewrite(Path source, Path target) throws IOException, ToolFailure {
        try (FileChannel in = FileChannel.open(source, StandardOpenOption.READ);
             FileChannel out = FileChannel.open(target, StandardOpenOption.WRITE, StandardOpenOption.CREATE,
                     StandardOpenOption.TRUNCATE_EXISTING)) {
            ZipTail tail = ZipTail.read(in);
            List<ZipTail.Record> records = tail.records();
            // Each local record runs up to the next one (data descriptors included).
            List<Long> starts = new ArrayList<>();
            for (ZipTail.Record record : records) {
                starts.add(record.localOffset);
            }
            starts.add(tail.entriesEnd);
            starts.sort(null);

            List<ZipTail.Record> order = new ArrayList<>();
            List<ZipTail.Record> blocks = new ArrayList<>();
            for (ZipTail.Record record : records) {
                (isSignatureBlock(record.name) ? blocks : order).add(record);
            }
            order.addAll(blocks);

            long written = 0;
            ByteBuffer directory = ByteBuffer.allocate(tail.directory.remaining()).order(ByteOrder.LITTLE_ENDIAN);
            for (ZipTail.Record record : order) {
                long length = starts.get(starts.indexOf(record.localOffset) + 1) - record.localOffset;
                long copied = 0;
                while (copied < length) {
                    copied += in.transferTo(record.localOffset + copied, length - copied, out);
                }
                ByteBuffer central = ZipTail.copy(record.bytes);
                central.putInt(42, (int) written);
                directory.put(central);
                written += length;
            }
            directory.flip();
            ByteBuffer end = tail.endRecord(tail.count, directory.remaining(), written);
            for (ByteBuffer part : new ByteBuffer[] {directory, end}) {
                while (part.hasRemaining()) {
                    out.write(part);
                }
            }
        }
    }

    private static boolean isSignatureBlock(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        return upper.startsWith("META-INF/") && upper.indexOf('/', 9) < 0
                && (upper.endsWith(".RSA") || upper.endsWith(".DSA") || upper.endsWith(".EC"));
    }
}
