package quillmere.tools;

import com.android.apksig.ApkSignerEngine;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkFormatException;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSink;
import com.android.apksig.util.DataSources;
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Locale;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The JAR signature of an unsigned Android package, added in place: the signature files
 * are appended after the entries and the central directory is rewritten, so the package's
 * bytes are read once and never copied. Digests and signature follow the package's minimum
 * Android version, as Android checks them.
 */
final class JarSignatureInPlace {
    // 1 January 2010, 00:00, the time every entry of our packages carries.
    private static final short DOS_TIME = 0;
    private static final short DOS_DATE = (short) (((2010 - 1980) << 9) | (1 << 5) | 1);
    private static final int VERSION_MADE_BY = (3 << 8) | 20; // Unix, zip 2.0
    private static final int STORED_VERSION = 10;

    private JarSignatureInPlace() {
    }

    /**
     * Signs `apk`; returns the number of entries digested, or -1 when the package does not
     * suit this way (no Android manifest, signed already, too many entries) and nothing was
     * written.
     */
    static int sign(Path apk, String signerName, PrivateKey key, List<X509Certificate> chain) throws Exception {
        try (FileChannel channel = FileChannel.open(apk, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            ZipTail tail = ZipTail.read(channel);
            if (tail.hasSigningBlock || tail.count + 3 > 0xFFFF) {
                return -1;
            }
            int minSdk;
            try {
                minSdk = ApkUtils.getMinSdkVersionFromBinaryAndroidManifest(
                        ApkUtils.getAndroidManifest(DataSources.asDataSource(channel)));
            } catch (ApkFormatException e) {
                return -1;
            }
            DefaultApkSignerEngine.SignerConfig signer =
                    new DefaultApkSignerEngine.SignerConfig.Builder(signerName, key, chain).build();
            try (DefaultApkSignerEngine engine = new DefaultApkSignerEngine.Builder(List.of(signer), minSdk)
                    .setV1SigningEnabled(true)
                    .setV2SigningEnabled(false)
                    .setV3SigningEnabled(false)
                    .build()) {
                int digested = 0;
                try (ZipFile zip = new ZipFile(apk.toFile())) {
                    if (zip.stream().anyMatch(entry -> isSignatureFile(entry.getName()))) {
                        return -1;
                    }
                    for (Enumeration<? extends ZipEntry> entries = zip.entries(); entries.hasMoreElements();) {
                        ZipEntry entry = entries.nextElement();
                        ApkSignerEngine.InspectJarEntryRequest request = engine.outputJarEntry(entry.getName());
                        if (request == null) {
                            continue;
                        }
                        DataSink sink = request.getDataSink();
                        byte[] buffer = new byte[1 << 16];
                        try (InputStream in = zip.getInputStream(entry)) {
                            for (int n = in.read(buffer); n >= 0; n = in.read(buffer)) {
                                sink.consume(buffer, 0, n);
                            }
                        }
                        request.done();
                        ++digested;
                    }
                }
                ApkSignerEngine.OutputJarSignatureRequest signature = engine.outputJarEntries();
                append(channel, tail, signature.getAdditionalJarEntries());
                signature.done();
                return digested;
            }
        }
    }

    private static boolean isSignatureFile(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        return upper.equals("META-INF/MANIFEST.MF") || (upper.startsWith("META-INF/") && upper.indexOf('/', 9) < 0
                && (upper.endsWith(".SF") || upper.endsWith(".RSA") || upper.endsWith(".DSA") || upper.endsWith(".EC")));
    }

    // The new entries stored, after the last entry; their records after the old ones.
    private static void append(FileChannel channel, ZipTail tail, List<ApkSignerEngine.OutputJarSignatureRequest.JarEntry> files)
            throws Exception {
        ByteArrayOutputStream local = new ByteArrayOutputStream();
        List<ByteBuffer> records = new ArrayList<>();
        long offset = tail.entriesEnd;
        int recordBytes = 0;
        for (ApkSignerEngine.OutputJarSignatureRequest.JarEntry file : files) {
            byte[] name = file.getName().getBytes(StandardCharsets.UTF_8);
            byte[] data = file.getData();
            CRC32 crc = new CRC32();
            crc.update(data);
            ByteBuffer header = ByteBuffer.allocate(30 + name.length).order(ByteOrder.LITTLE_ENDIAN);
            header.putInt(ZipTail.LOCAL_SIGNATURE).putShort((short) STORED_VERSION).putShort((short) 0)
                    .putShort((short) 0).putShort(DOS_TIME).putShort(DOS_DATE).putInt((int) crc.getValue())
                    .putInt(data.length).putInt(data.length).putShort((short) name.length).putShort((short) 0)
                    .put(name);
            ByteBuffer record = ByteBuffer.allocate(46 + name.length).order(ByteOrder.LITTLE_ENDIAN);
            record.putInt(ZipTail.CENTRAL_SIGNATURE).putShort((short) VERSION_MADE_BY)
                    .putShort((short) STORED_VERSION).putShort((short) 0).putShort((short) 0).putShort(DOS_TIME)
                    .putShort(DOS_DATE).putInt((int) crc.getValue()).putInt(data.length).putInt(data.length)
                    .putShort((short) name.length).putShort((short) 0).putShort((short) 0).putShort((short) 0)
                    .putShort((short) 0).putInt(0100644 << 16).putInt((int) offset).put(name);
            record.flip();
            records.add(record);
            recordBytes += record.remaining();
            local.write(header.array());
            local.write(data);
            offset += header.capacity() + data.length;
        }
        long directoryBytes = tail.directory.remaining() + (long) recordBytes;
        if (offset + directoryBytes > 0xFFFFFFFFL) {
            throw new ToolFailure("The package is too large for a zip archive without 64-bit records");
        }
        List<ByteBuffer> parts = new ArrayList<>();
        parts.add(ByteBuffer.wrap(local.toByteArray()));
        parts.add(tail.directory);
        parts.addAll(records);
        parts.add(tail.endRecord(tail.count + files.size(), directoryBytes, offset));
        tail.replace(channel, parts.toArray(new ByteBuffer[0]));
    }
}
