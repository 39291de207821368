using System;
using static Corvane.CaddisTools.Shared.UnmanagedWrappers.Errors;

namespace Corvane.CaddisTools.Shared.UnmanagedWrappers
{
    /// <summary>Decrypts values that are kept as cipher texts.</summary>
    public sealed class ManagedCrypto
    {
        private ManagedCrypto()
        {
        }

        /// <summary>Gives the plain text. What cannot be decrypted comes back unchanged.</summary>
        /// <remarks>
        /// Only the cipher texts of wide (UTF-16) text decrypt here. A cipher text does not record the width of the
        /// text it was made of, so that of a narrow text comes back as other characters, with no error.
        /// </remarks>
        /// <exception cref="ArgumentNullException"><paramref name="original"/> is null.</exception>
        /// <exception cref="ApplicationException">The setting "CryptoMode" or the key file is invalid.</exception>
        public static void Decrypt(string original, out string value)
        {
            NativeText plain;
            NativeMethods.ravelin_decrypt(NotNull(original, nameof(original)), out plain).Check();
            value = plain.ToString();
        }

        /// <summary>Does nothing: no instance is ever made, and the class holds no resources.</summary>
        public void __dtor()
        {
            // C# lets no method call the finaliser, which is empty anyway.
            GC.SuppressFinalize(this);
        }

        /// <summary>Does nothing.</summary>
        ~ManagedCrypto()
        {
        }
    }
}
