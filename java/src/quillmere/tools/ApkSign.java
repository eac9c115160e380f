package quillmere.tools;

import com.android.apksig.ApkSignerEngine;
import com.android.apksig.DefaultApkSignerEngine;
import com.android.apksig.apk.ApkUtils;
import com.android.apksig.util.DataSource;
import com.android.apksig.util.DataSources;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.zip.ZipFile;

/**
 * ApkSign.jar: adds the whole-file signatures (APK Signature Scheme v2 and v3) to an
 * aligned, JAR-signed package, in place, keeping its entries and their alignment.
 *
 *   -keystore S -storepass P -keypass K -alias A PACKAGE
 *
 * A JAR signature of the same key standing last, as JarSigner.jar leaves it, or a JAR
 * manifest of digests alone standing last, as the package writer leaves it, is made anew
 * from its digests (entries it has no digest for are read) with the mark that whole-file
 * signatures follow, so that removing them is noticed; any other JAR signature is kept. The signing block goes between the
 * last entry and the central directory (an older block is replaced); only what follows the
 * entries is rewritten. A failure prints a text containing "Exception" and leaves the
 * package as it was.
 */
public final class ApkSign {
    private static final Set<String> FLAGS = Set.of();
    private static final Set<String> VALUES = Set.of("-keystore", "-storepass", "-keypass", "-alias");

    private ApkSign() {
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        try {
            Options options = Options.parse(args, FLAGS, VALUES);
            if (options.operands().size() != 1) {
                throw new ToolFailure("Give the package");
            }
            sign(options, Path.of(options.operands().get(0)));
            System.out.println("Package signed with APK Signature Schemes v2 and v3.");
            return 0;
        } catch (Exception e) {
            return ToolFailure.report(e);
        }
    }

    private static void sign(Options options, Path apk) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        String keyPassword = options.value("-keypass", storePassword);
        String alias = options.required("-alias");
        if (!Files.isRegularFile(apk)) {
            throw new ToolFailure("Package file does not exist: " + apk);
        }
        KeyStore store = JarSign.openStore(storePath, storePassword);
        PrivateKey key = JarSign.privateKey(storePath, storePassword, store, alias, keyPassword);
        DefaultApkSignerEngine.SignerConfig signer = new DefaultApkSignerEngine.SignerConfig.Builder(
                JarSign.signerName(alias), key, JarSign.certificates(store, alias)).build();

        try (FileChannel channel = FileChannel.open(apk, StandardOpenOption.READ, StandardOpenOption.WRITE)) {
            ZipTail tail = ZipTail.read(channel);
            DataSource archive = DataSources.asDataSource(channel);
            int minSdk = ApkUtils.getMinSdkVersionFromBinaryAndroidManifest(ApkUtils.getAndroidManifest(archive));
            List<ZipTail.Record> records = tail.records();
            long renewFrom = renewableSignature(records, JarSign.signerName(alias));
            ZipTail.Snapshot before = new ZipTail.Snapshot(channel, renewFrom >= 0 ? renewFrom : tail.entriesEnd);
            try (DefaultApkSignerEngine engine = new DefaultApkSignerEngine.Builder(List.of(signer), minSdk)
                    .setV1SigningEnabled(renewFrom >= 0)
                    .setV2SigningEnabled(true)
                    .setV3SigningEnabled(true)
                    .build()) {
                if (renewFrom >= 0) {
                    renewJarSignature(engine, channel, apk, tail, records, renewFrom);
                    tail = ZipTail.read(channel);
                }
                // The digests see the end record as it will be: the directory right after the entries.
                ApkSignerEngine.OutputApkSigningBlockRequest2 request = engine.outputZipSections2(
                        archive.slice(0, tail.entriesEnd), DataSources.asDataSource(tail.directory.duplicate()),
                        DataSources.asDataSource(tail.endRecord(tail.count, tail.directory.remaining(), tail.entriesEnd)));
                ByteBuffer padding = ByteBuffer.allocate(request.getPaddingSizeBeforeApkSigningBlock());
                ByteBuffer block = ByteBuffer.wrap(request.getApkSigningBlock());
                long directoryOffset = tail.entriesEnd + padding.remaining() + block.remaining();
                ZipTail.rewrite(channel, tail.entriesEnd, List.of(padding, block, tail.directory,
                        tail.endRecord(tail.count, tail.directory.remaining(), directoryOffset)));
                request.done();
            } catch (Exception | Error e) {
                before.restore(channel);
                throw e;
            }
        }
    }

    /**
     * Where the JAR signature starts when it is this signer's alone (manifest, signature
     * file and block, or the manifest alone) and stands after every other entry; -1
     * otherwise, and that signature is kept as it is.
     */
    private static long renewableSignature(List<ZipTail.Record> records, String signerName) {
        Set<String> expected = Set.of("META-INF/MANIFEST.MF", "META-INF/" + signerName + ".SF");
        Set<String> found = new HashSet<>();
        long first = Long.MAX_VALUE;
        long lastOther = -1;
        boolean block = false;
        for (ZipTail.Record record : records) {
            if (!ZipTail.isSignatureFile(record.name)) {
                lastOther = Math.max(lastOther, record.localOffset);
                continue;
            }
            first = Math.min(first, record.localOffset);
            if (expected.contains(record.name)) {
                found.add(record.name);
            } else if (record.name.startsWith("META-INF/" + signerName + ".") && !block) {
                block = true;
            } else {
                return -1;
            }
        }
        if (lastOther > first) {
            return -1;
        }
        // A manifest of digests alone, as the package writer leaves it, becomes a signature too.
        boolean signature = found.size() == 2 && block;
        boolean digestsOnly = found.equals(Set.of("META-INF/MANIFEST.MF")) && !block;
        return signature || digestsOnly ? first : -1;
    }

    /**
     * Makes the JAR signature anew from the entry digests already in its manifest, now
     * saying that whole-file signatures follow (so that stripping them is noticed), and
     * writes it in place of the old one.
     */
    private static void renewJarSignature(DefaultApkSignerEngine engine, FileChannel channel, Path apk, ZipTail tail,
                                          List<ZipTail.Record> records, long renewFrom) throws Exception {
        List<ZipTail.Record> kept = new ArrayList<>();
        Set<String> names = new HashSet<>();
        for (ZipTail.Record record : records) {
            if (!ZipTail.isSignatureFile(record.name)) {
                kept.add(record);
                names.add(record.name);
            }
        }
        try (ZipFile zip = new ZipFile(apk.toFile())) {
            byte[] manifest;
            try (InputStream in = zip.getInputStream(zip.getEntry("META-INF/MANIFEST.MF"))) {
                manifest = in.readAllBytes();
            }
            Set<String> known = engine.initWith(manifest, names);
            byte[] buffer = new byte[1 << 16];
            for (ZipTail.Record record : kept) {
                if (!known.contains(record.name)) {
                    JarSignatureInPlace.feed(engine, zip, record.name, buffer);
                }
            }
        }
        ApkSignerEngine.OutputJarSignatureRequest signature = engine.outputJarEntries();
        List<String> fileNames = new ArrayList<>();
        List<byte[]> contents = new ArrayList<>();
        for (ApkSignerEngine.OutputJarSignatureRequest.JarEntry file : signature.getAdditionalJarEntries()) {
            fileNames.add(file.getName());
            contents.add(file.getData());
        }
        ZipTail.Added added = ZipTail.entries(fileNames, contents, renewFrom);
        List<ByteBuffer> parts = new ArrayList<>();
        parts.add(added.local);
        long directoryBytes = added.recordBytes;
        for (ZipTail.Record record : kept) {
            parts.add(record.bytes);
            directoryBytes += record.bytes.remaining();
        }
        parts.addAll(added.records);
        parts.add(tail.endRecord(kept.size() + fileNames.size(), directoryBytes, renewFrom + added.local.remaining()));
        ZipTail.rewrite(channel, renewFrom, parts);
        signature.done();
        // The engine checks that what was written is what it made.
        for (int i = 0; i < fileNames.size(); ++i) {
            ApkSignerEngine.InspectJarEntryRequest written = engine.outputJarEntry(fileNames.get(i));
            if (written != null) {
                written.getDataSink().consume(contents.get(i), 0, contents.get(i).length);
                written.done();
            }
        }
    }
}
