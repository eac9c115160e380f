package quillmere.tools;

import com.android.apksig.ApkSignerEngine;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkFormatException;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSink;
import com.android.apksig.util.DataSources;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.security.PrivateKey;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * The JAR signature of an unsigned Android package, added in place: the signature files
 * are appended after the entries and the central directory is rewritten, so the package's
 * bytes are read once and never copied. Digests and signature follow the package's minimum
 * Android version, as Android checks them.
 */
final class JarSignatureInPlace {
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
                    if (zip.stream().anyMatch(entry -> ZipTail.isSignatureFile(entry.getName()))) {
                        return -1;
                    }
                    byte[] buffer = new byte[1 << 16];
                    for (Enumeration<? extends ZipEntry> entries = zip.entries(); entries.hasMoreElements();) {
                        if (feed(engine, zip, entries.nextElement().getName(), buffer)) {
                            ++digested;
                        }
                    }
                }
                ApkSignerEngine.OutputJarSignatureRequest signature = engine.outputJarEntries();
                append(channel, tail, signature.getAdditionalJarEntries());
                signature.done();
                return digested;
            }
        }
    }

    /** Hands the engine the data of entry `name` when it asks for it; true when it did. */
    static boolean feed(ApkSignerEngine engine, ZipFile zip, String name, byte[] buffer) throws IOException {
        ApkSignerEngine.InspectJarEntryRequest request = engine.outputJarEntry(name);
        if (request == null) {
            return false;
        }
        DataSink sink = request.getDataSink();
        try (InputStream in = zip.getInputStream(zip.getEntry(name))) {
            for (int n = in.read(buffer); n >= 0; n = in.read(buffer)) {
                sink.consume(buffer, 0, n);
            }
        }
        request.done();
        return true;
    }

    // The new entries after the last one; their records after the old ones.
    private static void append(FileChannel channel, ZipTail tail, List<ApkSignerEngine.OutputJarSignatureRequest.JarEntry> files)
            throws Exception {
        List<String> names = new ArrayList<>();
        List<byte[]> contents = new ArrayList<>();
        for (ApkSignerEngine.OutputJarSignatureRequest.JarEntry file : files) {
            names.add(file.getName());
            contents.add(file.getData());
        }
        ZipTail.Added added = ZipTail.entries(names, contents, tail.entriesEnd);
        long directoryOffset = tail.entriesEnd + added.local.remaining();
        long directoryBytes = tail.directory.remaining() + added.recordBytes;
        if (directoryOffset + directoryBytes > 0xFFFFFFFFL) {
            throw new ToolFailure("The package is too large for a zip archive without 64-bit records");
        }
        List<ByteBuffer> parts = new ArrayList<>();
        parts.add(added.local);
        parts.add(tail.directory);
        parts.addAll(added.records);
        parts.add(tail.endRecord(tail.count + files.size(), directoryBytes, directoryOffset));
        ZipTail.rewrite(channel, tail.entriesEnd, parts);
    }
}
