package quillmere.tools;

import com.android.apksig.ApkSigner;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.KeyStore;
import java.security.PrivateKey;
import java.security.cert.Certificate;
import java.security.cert.X509Certificate;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * ApkSign.jar: adds the whole-file signatures (APK Signature Scheme v2 and v3, with a fresh
 * JAR signature) to aligned packages, as a small server so that a build can start it first
 * and have its runtime and key store loaded by the time the package is ready.
 *
 *   -keystore S -storepass:env VAR -keypass:env VAR -alias A
 *
 * Prints "ready" once the key is loaded, then reads commands from standard input, one per
 * line: "sign PATH" signs the package in place and answers "signed"; a failure answers a
 * line containing "Exception" and the server goes on. It ends at the end of its input. A
 * key that cannot be loaded prints the failure and ends at once.
 */
public final class ApkSign {
    private static final Set<String> FLAGS = Set.of();
    private static final Set<String> VALUES = Set.of("-keystore", "-storepass", "-keypass", "-alias");

    private ApkSign() {
    }

    public static void main(String[] args) {
        ApkSigner.SignerConfig signer;
        try {
            signer = loadSigner(Options.parse(args, FLAGS, VALUES));
        } catch (Exception e) {
            System.exit(ToolFailure.report(e));
            return;
        }
        System.out.println("ready");
        System.out.flush();
        try (BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8))) {
            for (String line = in.readLine(); line != null; line = in.readLine()) {
                if (!line.startsWith("sign ")) {
                    ToolFailure.report(new ToolFailure("Unknown command: " + line));
                    continue;
                }
                try {
                    sign(signer, Path.of(line.substring(5)));
                    System.out.println("signed");
                    System.out.flush();
                } catch (Exception e) {
                    ToolFailure.report(e);
                }
            }
        } catch (Exception e) {
            System.exit(ToolFailure.report(e));
        }
    }

    private static ApkSigner.SignerConfig loadSigner(Options options) throws Exception {
        String storePath = options.required("-keystore");
        String storePassword = options.required("-storepass");
        String keyPassword = options.value("-keypass", storePassword);
        String alias = options.required("-alias");
        KeyStore store = JarSign.openStore(storePath, storePassword);
        PrivateKey key = JarSign.privateKey(store, alias, keyPassword);
        List<X509Certificate> chain = new ArrayList<>();
        Certificate[] certificates = store.getCertificateChain(alias);
        for (Certificate certificate : certificates == null ? new Certificate[0] : certificates) {
            chain.add((X509Certificate) certificate);
        }
        if (chain.isEmpty()) {
            throw new ToolFailure("Alias <" + alias + "> has no certificate");
        }
        return new ApkSigner.SignerConfig.Builder(JarSign.signerName(alias), key, chain).build();
    }

    private static void sign(ApkSigner.SignerConfig signer, Path apk) throws Exception {
        Path target = apk.toAbsolutePath();
        Path partial = target.resolveSibling("." + target.getFileName() + ".v2-" + ProcessHandle.current().pid());
        try {
            new ApkSigner.Builder(List.of(signer))
                    .setInputApk(target.toFile())
                    .setOutputApk(partial.toFile())
                    .setV1SigningEnabled(true)
                    .setV2SigningEnabled(true)
                    .setV3SigningEnabled(true)
                    .setV4SigningEnabled(false)
                    .build()
                    .sign();
            Files.move(partial, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
        }
    }
}
