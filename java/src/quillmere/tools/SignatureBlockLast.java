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
    private static final int END_SIGNATURE = 0x06054b50;
    private static final int CENTRAL_SIGNATURE = 0x02014b50;

    private SignatureBlockLast() {
    }

    private static final class Entry {
        String name;
        long localOffset;
        long localEnd;
        ByteBuffer central;
    }

    static void rewrite(Path source, Path target) throws IOException, ToolFailure {
        try (FileChannel in = FileChannel.open(source, StandardOpenOption.READ);
             FileChannel out = FileChannel.open(target, StandardOpenOption.WRITE, StandardOpenOption.CREATE,
                     StandardOpenOption.TRUNCATE_EXISTING)) {
            long size = in.size();
            int tailLength = (int) Math.min(size, 22 + 65535);
            ByteBuffer tail = read(in, size - tailLength, tailLength);
            int end = -1;
            for (int i = tailLength - 22; i >= 0; --i) {
                if (tail.getInt(i) == END_SIGNATURE) {
                    end = i;
                    break;
                }
            }
            if (end < 0) {
                throw new ToolFailure("The signed package has no zip directory");
            }
            int count = tail.getShort(end + 10) & 0xFFFF;
            long directorySize = tail.getInt(end + 12) & 0xFFFFFFFFL;
            long directoryOffset = tail.getInt(end + 16) & 0xFFFFFFFFL;
            ByteBuffer directory = read(in, directoryOffset, (int) directorySize);

            List<Entry> entries = new ArrayList<>();
            int at = 0;
            for (int i = 0; i < count; ++i) {
                if (directory.getInt(at) != CENTRAL_SIGNATURE) {
                    throw new ToolFailure("The signed package has a damaged zip directory");
                }
                int nameLength = directory.getShort(at + 28) & 0xFFFF;
                int extraLength = directory.getShort(at + 30) & 0xFFFF;
                int commentLength = directory.getShort(at + 32) & 0xFFFF;
                int length = 46 + nameLength + extraLength + commentLength;
                Entry entry = new Entry();
                byte[] name = new byte[nameLength];
                directory.get(at + 46, name);
                entry.name = new String(name, java.nio.charset.StandardCharsets.UTF_8);
                entry.localOffset = directory.getInt(at + 42) & 0xFFFFFFFFL;
                entry.central = directory.slice(at, length).order(ByteOrder.LITTLE_ENDIAN);
                entries.add(entry);
                at += length;
            }
            // Each local record runs up to the next one (data descriptors included).
            List<Entry> byOffset = new ArrayList<>(entries);
            byOffset.sort((a, b) -> Long.compare(a.localOffset, b.localOffset));
            for (int i = 0; i < byOffset.size(); ++i) {
                byOffset.get(i).localEnd = i + 1 < byOffset.size() ? byOffset.get(i + 1).localOffset : directoryOffset;
            }

            List<Entry> order = new ArrayList<>();
            List<Entry> blocks = new ArrayList<>();
            for (Entry entry : entries) {
                (isSignatureBlock(entry.name) ? blocks : order).add(entry);
            }
            order.addAll(blocks);

            long written = 0;
            ByteBuffer newDirectory = ByteBuffer.allocate((int) directorySize).order(ByteOrder.LITTLE_ENDIAN);
            for (Entry entry : order) {
                long length = entry.localEnd - entry.localOffset;
                long copied = 0;
                while (copied < length) {
                    copied += in.transferTo(entry.localOffset + copied, length - copied, out);
                }
                ByteBuffer central = ByteBuffer.allocate(entry.central.remaining()).order(ByteOrder.LITTLE_ENDIAN);
                central.put(entry.central.duplicate());
                central.putInt(42, (int) written);
                central.flip();
                newDirectory.put(central);
                written += length;
            }
            newDirectory.flip();
            ByteBuffer newEnd = ByteBuffer.allocate(tailLength - end).order(ByteOrder.LITTLE_ENDIAN);
            newEnd.put(tail.slice(end, tailLength - end));
            newEnd.putInt(16, (int) written);
            newEnd.flip();
            writeAll(out, newDirectory, written);
            writeAll(out, newEnd, written + directorySize);
        }
    }

    private static void writeAll(FileChannel channel, ByteBuffer buffer, long position) throws IOException {
        while (buffer.hasRemaining()) {
            channel.write(buffer, position + buffer.position());
        }
    }

    private static boolean isSignatureBlock(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        return upper.startsWith("META-INF/") && upper.indexOf('/', 9) < 0
                && (upper.endsWith(".RSA") || upper.endsWith(".DSA") || upper.endsWith(".EC"));
    }

    private static ByteBuffer read(FileChannel channel, long position, int length) throws IOException, ToolFailure {
        ByteBuffer buffer = ByteBuffer.allocate(length).order(ByteOrder.LITTLE_ENDIAN);
        while (buffer.hasRemaining()) {
            if (channel.read(buffer, position + buffer.position()) < 0) {
                throw new ToolFailure("The signed package ends early");
            }
        }
        buffer.flip();
        return buffer;
    }
}
